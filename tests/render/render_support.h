// What the render tests share: a fresh stand-in screen, the drawing log as
// readable lines, and the expected calls written the same way.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "inkview/host.h"
#include "render/layout.h"
#include "render/primitives.h"

namespace rt {

using lines = std::vector<std::string>;

// Gives the operation, each argument after a space, then the text in quotes if there is any.
// as_line must build its lines in the same way, because tests compare plain strings.
inline std::string call(const std::string& op, std::initializer_list<int> args,
                        const std::string& text = "") {
    std::string s = op;
    for (int a : args) s += " " + std::to_string(a);
    if (!text.empty()) s += " '" + text + "'";
    return s;
}

inline std::string fill(int x, int y, int w, int h, int colour) {
    return call("FillArea", {x, y, w, h, colour});
}
inline std::string rect(int x, int y, int w, int h, int colour) {
    return call("DrawRect", {x, y, w, h, colour});
}
inline std::string line(int x1, int y1, int x2, int y2, int colour) {
    return call("DrawLine", {x1, y1, x2, y2, colour});
}
inline std::string text(int x, int y, int w, int h, const std::string& t) {
    // 0x22 is part of the expected line, so text drawn with another value there does not match.
    return call("DrawTextRect", {x, y, w, h, 0x22}, t);
}

inline const std::set<std::string>& drawing_ops() {
    static const std::set<std::string> ops = {"ClearScreen", "FillArea", "DrawRect",
                                              "DrawLine",    "SetFont",  "DrawTextRect"};
    return ops;
}
inline const std::set<std::string>& update_ops() {
    // Static, so every call returns the same set. Callers may therefore take begin() from one call
    // and end() from another.
    static const std::set<std::string> ops = {"PartialUpdate", "PartialUpdateBW", "FullUpdateHQ"};
    return ops;
}
inline const std::set<std::string>& font_ops() {
    static const std::set<std::string> ops = {"OpenFont", "CloseFont", "EnumFonts"};
    return ops;
}

// SetFont names a font whose handle differs from run to run; only its
// colour is compared.
inline std::string as_line(const ivhost::draw_call& c) {
    if (c.op == "SetFont") {
        // The colour is the last argument; -1 stands in if the call was logged with none.
        return call("SetFont", {c.args.empty() ? -1 : c.args.back()});
    }
    std::string s = c.op;
    for (int a : c.args) s += " " + std::to_string(a);
    if (!c.text.empty()) s += " '" + c.text + "'";
    return s;
}
inline std::string set_font(int colour) {
    return call("SetFont", {colour});
}

// Keeps the order of the log and leaves it unchanged, so calls made since the last clear add up.
inline lines logged(const std::set<std::string>& ops) {
    lines out;
    for (const ivhost::draw_call& c : ivhost::draw_log()) {
        if (ops.count(c.op) != 0) out.push_back(as_line(c));
    }
    return out;
}
inline lines drawn() {
    return logged(drawing_ops());
}

inline void append(lines* to, const lines& more) {
    // The two must be different vectors, since inserting a vector's own range into itself is
    // undefined.
    to->insert(to->end(), more.begin(), more.end());
}

// Floor of the square root, by a route other than counting up.
inline int isqrt(int d) {
    if (d <= 0) return 0;
    int lo = 0, hi = d;
    // Halves the range while lo * lo <= d holds. mid is rounded up, or lo = mid would never
    // advance once hi is lo + 1. For d 79 it ends at 8, as 9 * 9 is 81.
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        // Squared in 64 bits, because the first mid is about d / 2 and its square can exceed an
        // int.
        if (static_cast<long long>(mid) * mid <= d)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

inline lines disc(int cx, int cy, int r, int colour) {
    if (r <= 0) r = 1;
    lines out;
    for (int i = -r; i <= r; ++i) {
        // Radius 1 gives half-widths 0, 1, 0, the small plus. A row is 2 * half + 1 wide, so it is
        // odd and centred on cx.
        const int half = isqrt(r * r - i * i);
        out.push_back(fill(cx - half, cy + i, 2 * half + 1, 1, colour));
    }
    return out;
}

inline lines frame(int x, int y, int w, int h, int t, int colour) {
    // An empty list is the expectation for a frame that draws nothing.
    if (w <= 0 || h <= 0 || t <= 0) return {};
    return {fill(x, y, w, t, colour), fill(x, y + h - t, w, t, colour), fill(x, y, t, h, colour),
            fill(x + w - t, y, t, h, colour)};
}

inline lines parabola(int cx, int y, int n, int c, int t) {
    if (n < 2) n = 2;
    if (t < 1) t = 1;
    lines out;
    for (int i = -n; i <= n; ++i) {
        // Multiplies before dividing and truncates toward zero; dividing first would flatten the
        // curve, as i * i / (n * n) is 0 for every column but the two ends.
        out.push_back(fill(cx + i, y + c - (c * i * i) / (n * n), 1, t, COLOUR_BLACK));
    }
    return out;
}

inline lines mine(int x, int y, int s, int colour) {
    const int cx = x + s / 2, cy = y + s / 2;
    const int t = s / 12 < 1 ? 1 : s / 12;
    // Multiplied by 7 first to keep precision: s 21 gives 147 / 24 = 6, where 21 / 24 would be 0.
    const int r = 7 * s / 24 < 2 ? 2 : 7 * s / 24;
    lines out = disc(cx, cy, r, colour);
    // The spikes reach r + 2t either side of the centre, never past the square.
    const int reach = r + 2 * t;
    // Both ends are inclusive, hence the - 1 here and the + 1 in the width. For s 8 the spike
    // would run from 0 to 8 and is cut at 7, making it 8 long.
    const int x0 = std::max(cx - reach, x), x1 = std::min(cx + reach, x + s - 1);
    const int y0 = std::max(cy - reach, y), y1 = std::min(cy + reach, y + s - 1);
    out.push_back(fill(x0, cy - t / 2, x1 - x0 + 1, t, colour));
    out.push_back(fill(cx - t / 2, y0, t, y1 - y0 + 1, colour));
    // Radius 6 is the least with a glint, so its side r / 3 is at least 2.
    if (colour == COLOUR_BLACK && r > 5) {
        out.push_back(fill(cx - r / 2, cy - r / 2, r / 3, r / 3, COLOUR_WHITE));
    }
    return out;
}

inline void start_screen(int w, int h) {
    ivhost::options o;
    o.width = w;
    o.height = h;
    ivhost::reset(o);
    // Runs after the reset, so that the layout starts on the screen of the new size.
    init_layout();
}

// A board of closed cells without mines; the game's own operations are not
// needed to look at how it is painted.
inline void blank_board(game_state* gs, int32_t cols, int32_t rows) {
    // Zeroing also puts the cursor on (0, 0), takes the focus off the bar and empties the dirty
    // list. The layout is not touched; callers run layout_screen when they need it.
    std::memset(gs, 0, sizeof *gs);
    gs->cols = cols;
    gs->rows = rows;
    gs->mines = 10;
    // Agrees with the mine count above, though no cell holds a mine: 9 x 9 leaves 71.
    gs->safe_left = cols * rows - 10;
}

inline uint8_t pixel(int x, int y) {
    // Rows follow one another without gaps; x and y must lie on the screen, as neither is checked.
    return ivhost::image()[y * ivhost::width() + x];
}

}  // namespace rt
