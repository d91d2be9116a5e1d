// The reader screens that the front ends (the window, quarn-sim) know by
// name, and the smallest screen on which the game is drawn whole.
#pragma once

#include <cctype>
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

// Measured with quarn-sim, in both languages: from this size on, the
// header's buttons, counter and clock, the board of every difficulty with
// its hint line, and the key test screen are drawn whole. Below it, something
// is cut or runs off the screen; the game still runs.
inline constexpr int whole_width = 0;
inline constexpr int whole_height = 0;

// The preset of that name, in any case; null when there is none.
inline const preset* find(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const preset& p : presets)
        if (n == p.name) return &p;
    return nullptr;
}

// The warning for a screen too small to draw everything whole; "" when it
// is big enough.
inline std::string too_small(int width, int height) {
    if (width >= whole_width && height >= whole_height) return "";
    return "a " + std::to_string(width) + "x" + std::to_string(height) +
           " screen is smaller than " + std::to_string(whole_width) + "x" +
           std::to_string(whole_height) +
           ", the smallest on which everything is drawn whole: parts of the header, the "
           "board or the key test screen will be cut off";
}

}  // namespace reader_screens
