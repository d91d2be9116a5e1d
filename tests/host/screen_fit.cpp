// Which screen sizes the game draws whole, found by playing it on the
// stand-in: the board of every difficulty with its hint line, the header's
// counter and clock, and the key test screen, in both languages. A part is
// whole when it is inside the screen and its text has as much ink as on a
// screen wide enough for it at the same height (same fonts).
//
//   host_screen_fit check   the size the front ends warn below is the measured one
//   host_screen_fit --help  the other modes, for measuring again
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/event_handler.h"
#include "inkview/host.h"
#include "render/layout.h"
#include "runner.h"
#include "screens/reader_screens.h"

namespace {

constexpr int wide = 1600;  // room for every text at any height

// Pixels darker than the closed cells' grey in a rectangle of the image.
int ink(int x0, int y0, int x1, int y1) {
    const int w = ivhost::width(), h = ivhost::height();
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    if (x1 > w) x1 = w;
    if (y1 > h) y1 = h;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += ivhost::image()[y * w + x] < 160;
    return n;
}

void play(int w, int h, const char* lang, const std::string& script) {
    quarn_sim::app_adapter app;
    app.app.handler = event_handler;
    app.app.on_load = reset_to_load_state;
    quarn_sim::run_options opt;
    opt.width = w;
    opt.height = h;
    opt.root = "";  // nothing is kept
    std::istringstream in(std::string("language ") + lang + "\nstart\n" + script);
    std::ostringstream out, err;
    quarn_sim::run_script(in, opt, app, out, err);
}

struct view {
    bool on_screen = true;
    int counter = 0, clock = 0, hint = -1;  // hint -1: not drawn
};

// The board of difficulty d, as the app leaves it.
view board(int w, int h, const char* lang, int d) {
    play(w, h, lang, "tap menu\nmenu " + std::to_string(110 + d) + "\n");
    const screen_layout* l = get_layout();
    view v;
    // The board's frame, and the three buttons side by side, on the screen.
    const int32_t* bx = l->button_x;
    v.on_screen = l->board_x >= 2 && l->board_x + l->board_w + 2 <= w &&
                  l->board_y + l->board_h + 2 <= h && bx[BAR_MENU] >= 0 &&
                  bx[BAR_MENU] + l->button_w <= bx[BAR_NEW_GAME] &&
                  bx[BAR_NEW_GAME] + l->button_w <= bx[BAR_EXIT] &&
                  bx[BAR_EXIT] + l->button_w <= w && l->button_y + l->button_h <= l->header_h - 2;
    const int u = l->header_h / 5, bw = l->button_w;
    const int left = l->button_x[BAR_MENU] + bw, gap = l->button_x[BAR_NEW_GAME] - left;
    const int left2 = l->button_x[BAR_NEW_GAME] + bw, gap2 = l->button_x[BAR_EXIT] - left2;
    const int x = left + 2 * u + 10, x2 = left2 + 2 * u + 10;
    v.counter = gap - 2 * u - 16 > 0 ? ink(x, 0, x + gap - 2 * u - 16, l->header_h - 2) : 0;
    v.clock = gap2 - 2 * u - 16 > 0 ? ink(x2, 0, x2 + gap2 - 2 * u - 16, l->header_h - 2) : 0;
    // Below the board's frame, which the hint's box may reach.
    const int frame_end = l->board_y + l->board_h + 2;
    if (l->hint_y != 0)
        v.hint = ink(0, l->hint_y - 12 > frame_end ? l->hint_y - 12 : frame_end, w, l->hint_y + 12);
    return v;
}

int key_test(int w, int h, const char* lang) {
    play(w, h, lang, "tap menu\nmenu 135\npress right\n");
    return ink(0, 0, w, h);
}

struct reference {
    view boards[4];
    int key = 0;
};

// The same height on a screen wide enough: the same fonts, nothing cut.
const reference& wide_at(int h, const char* lang) {
    static std::map<std::pair<int, std::string>, reference> known;
    auto k = std::make_pair(h, std::string(lang));
    auto it = known.find(k);
    if (it != known.end()) return it->second;
    reference r;
    for (int d = 0; d < 4; ++d) r.boards[d] = board(wide, h, lang, d);
    r.key = key_test(wide, h, lang);
    return known[k] = r;
}

// What is not whole at w x h; "" when everything is.
std::string faults(int w, int h) {
    std::string f;
    for (const char* lang : {"en", "ru"}) {
        // The hint line's font does not follow the screen.
        const int hint = wide_at(1872, lang).boards[0].hint;
        const reference& ref = wide_at(h, lang);
        for (int d = 0; d < 4; ++d) {
            const view v = board(w, h, lang, d);
            const std::string at =
                std::string(" (") + lang + ", difficulty " + std::to_string(d) + ")";
            if (!v.on_screen) f += " board or buttons off the screen" + at;
            if (v.counter != ref.boards[d].counter) f += " counter cut" + at;
            if (v.clock != ref.boards[d].clock) f += " clock cut" + at;
            if (v.hint >= 0 && v.hint != hint) f += " hint cut" + at;
        }
        if (key_test(w, h, lang) != ref.key) f += std::string(" key test cut (") + lang + ")";
    }
    return f;
}

// The smallest whole width at height h (0 when none), and whether every
// width from there up to `wide`, sampled, is whole too.
int smallest_width(int h, bool* steady) {
    if (!faults(wide, h).empty()) return 0;
    int lo = 99, hi = wide;
    while (hi - lo > 1) {
        const int m = (lo + hi) / 2;
        (faults(m, h).empty() ? hi : lo) = m;
    }
    *steady = true;
    for (int w = hi; w < wide; w += 37)
        if (!faults(w, h).empty()) *steady = false;
    return hi;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const char* usage =
        "usage: host_screen_fit check | ratio [STEP] | sweep FROM_HEIGHT | at W H | measure\n"
        "  check    the smallest whole screen the front ends name is the measured one\n"
        "  ratio    find the smallest whole screen of the readers' 3:4 shape again\n"
        "  sweep    every 3:4 screen from FROM_HEIGHT up, upright and turned\n"
        "  at       what is cut on one screen\n"
        "  measure  the smallest whole width for heights in steps\n";
    if (mode == "--help" || mode == "-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    if ((mode == "at" && argc < 4) || (mode == "sweep" && argc < 3)) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (mode == "measure") {
        for (int h = argc > 2 ? std::atoi(argv[2]) : 300; h <= 1900;
             h += argc > 3 ? std::atoi(argv[3]) : 13) {
            bool steady = false;
            const int w = smallest_width(h, &steady);
            std::printf("%d %d%s\n", h, w, steady ? "" : " (not steady above)");
            std::fflush(stdout);
        }
        return 0;
    }
    if (mode == "ratio") {
        // Screens of the readers' proportions, 3:4: from the largest down in
        // steps, then one by one above the first step that has a fault.
        const int step = argc > 2 ? std::atoi(argv[2]) : 16;
        int h = 1872;
        while (h - step >= 200 && faults(3 * (h - step) / 4, h - step).empty()) h -= step;
        while (h - 1 >= 200 && faults(3 * (h - 1) / 4, h - 1).empty()) --h;
        std::printf("%dx%d; below it: %s\n", 3 * h / 4, h, faults(3 * (h - 1) / 4, h - 1).c_str());
        return 0;
    }
    if (mode == "sweep") {
        // Every 3:4 screen from h0 up, upright and turned.
        for (int h = std::atoi(argv[2]); h <= 1872; ++h)
            for (int turned = 0; turned < 2; ++turned) {
                const int w = 3 * h / 4;
                const std::string f = turned ? faults(h, w) : faults(w, h);
                if (!f.empty())
                    std::printf("%dx%d:%s\n", turned ? h : w, turned ? w : h, f.c_str());
            }
        return 0;
    }
    if (mode == "at") {
        std::printf("%s\n", faults(std::atoi(argv[2]), std::atoi(argv[3])).c_str());
        return 0;
    }
    if (mode != "check") {
        std::fputs(usage, stderr);
        return 2;
    }
    // The size the front ends warn below is the measured one: whole there and
    // on larger screens of the readers' shape, cut on the next smaller one.
    const int w = reader_screens::whole_width, h = reader_screens::whole_height;
    int failed = 0;
    auto expect_whole = [&](int sw, int sh) {
        const std::string f = faults(sw, sh);
        if (f.empty()) return;
        std::printf("FAIL: %dx%d is not drawn whole:%s\n", sw, sh, f.c_str());
        failed = 1;
    };
    expect_whole(w, h);
    expect_whole(h, w);
    for (const reader_screens::preset& p : reader_screens::presets) {
        expect_whole(p.width, p.height);
        expect_whole(p.height, p.width);
    }
    for (int sh : {h + 1, h + 37, 700, 900, 1200, 1600}) {
        expect_whole(3 * sh / 4, sh);
        expect_whole(sh, 3 * sh / 4);
    }
    if (faults(3 * (h - 1) / 4, h - 1).empty()) {
        std::printf("FAIL: %dx%d is drawn whole too: %dx%d is not the smallest\n", 3 * (h - 1) / 4,
                    h - 1, w, h);
        failed = 1;
    }
    for (int sw : {w, w + 1, 500})
        if (!reader_screens::too_small(sw, h).empty() ||
            !reader_screens::too_small(h, sw).empty()) {
            std::printf("FAIL: %dx%d is warned of\n", sw, h);
            failed = 1;
        }
    for (auto [sw, sh] : {std::pair{w - 1, h}, {w, h - 1}, {h, w - 1}, {100, 100}})
        if (reader_screens::too_small(sw, sh).find(std::to_string(w) + "x" + std::to_string(h)) ==
            std::string::npos) {
            std::printf("FAIL: %dx%d is not warned of, naming %dx%d\n", sw, sh, w, h);
            failed = 1;
        }
    if (!failed)
        std::printf("screen_fit: %dx%d is the smallest whole screen of the readers' shape\n", w, h);
    return failed;
}
