// The reader screens that the front ends (the window, the page, quarn-sim)
// know by name, the sizes each takes, and the smallest screen on which the
// game is drawn whole.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

namespace reader_screens {

struct preset {
    const char* name;
    int width;
    int height;
    const char* what;
};

inline constexpr preset presets[] = {
    {"small", 600, 800, "6-inch, 166 ppi"},
    {"medium", 758, 1024, "6-inch, 212 ppi"},
    {"hd", 1072, 1448, "6-inch, 300 ppi"},
    {"large", 1404, 1872, "7.8-inch, 300 ppi"},
};

// The smallest screen of the readers' shape (3:4) on which everything the
// game draws is whole, measured on the stand-in in both languages and both
// orientations: the header's buttons, counter and clock, the board of every
// difficulty with its hint line, and the key test screen. At 393x525 the
// Russian hint line is cut. Screens much taller than 3:4 need more width,
// since the header grows with the height.
inline constexpr int whole_width = 394;
inline constexpr int whole_height = 526;

// The sides a program takes, in pixels.
struct side_range {
    int min;
    int max;
};
// The window and the page: a screen a person plays on.
inline constexpr side_range player_sides{100, 4096};
// quarn-sim and the stand-in: any screen a test may want.
inline constexpr side_range sim_sides{1, 16384};

// The preset of that name, in any case; null when there is none.
inline const preset* find(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const preset& p : presets)
        if (n == p.name) return &p;
    return nullptr;
}

// A side in decimal digits only (no sign, no other base), within r.
inline bool parse_side(const std::string& s, side_range r, int* out) {
    if (s.empty()) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > r.max) return false;
    }
    if (v < r.min) return false;
    *out = int(v);
    return true;
}

// "WxH" (x or X) or a preset name, each side within r; false, and nothing
// set, when it is neither.
inline bool parse_screen(const std::string& text, side_range r, int* width, int* height) {
    if (const preset* p = find(text)) {
        *width = p->width;
        *height = p->height;
        return true;
    }
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parse_side(text.substr(0, x), r, &w) || !parse_side(text.substr(x + 1), r, &h))
        return false;
    *width = w;
    *height = h;
    return true;
}

// The preset names, joined by ", ".
inline std::string preset_names() {
    std::string s;
    for (const preset& p : presets) s += std::string(s.empty() ? "" : ", ") + p.name;
    return s;
}

// The presets as lines of a --help text, each indented by `indent` spaces.
inline std::string preset_lines(int indent) {
    std::string s;
    for (const preset& p : presets) {
        char line[96];
        std::snprintf(line, sizeof line, "%*s%-7s %4dx%-4d %s\n", indent, "", p.name, p.width,
                      p.height, p.what);
        s += line;
    }
    return s;
}

// The warning for a screen too small to draw everything whole, either way
// up (the game turns the screen); "" when it is big enough.
inline std::string too_small(int width, int height) {
    const int shorter = width < height ? width : height;
    const int longer = width < height ? height : width;
    if (shorter >= whole_width && longer >= whole_height) return "";
    return "a " + std::to_string(width) + "x" + std::to_string(height) +
           " screen is smaller than " + std::to_string(whole_width) + "x" +
           std::to_string(whole_height) +
           " (either way up), the smallest on which everything is drawn whole: parts of the "
           "header, the board or the key test screen may be cut off";
}

}  // namespace reader_screens
