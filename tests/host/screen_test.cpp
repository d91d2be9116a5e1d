// The stand-in's screen: drawing and clipping, greys, the panel and its
// updates, the logs, orientation and the PNG.

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "png_read.h"
#include "stand_in_support.h"

using namespace stand_in_test;

namespace {

int count_dark(int x0, int y0, int x1, int y1) {
    return dark_pixels(ivhost::image(), x0, y0, x1 - x0, y1 - y0);
}

struct fill_case {
    const char* name;
    int x, y, w, h;
    int x0, y0, x1, y1;  // the expected black area [x0, x1) x [y0, y1); empty when x0 == x1
};

class Fill : public StandIn, public ::testing::WithParamInterface<fill_case> {};

TEST_P(Fill, BlackensExactlyTheClippedRectangle) {
    const fill_case c = GetParam();
    FillArea(c.x, c.y, c.w, c.h, 0x000000);
    const int expected = (c.x1 - c.x0) * (c.y1 - c.y0);
    EXPECT_EQ(count_dark(0, 0, 600, 800), expected);
    if (expected > 0) {
        EXPECT_EQ(count_dark(c.x0, c.y0, c.x1, c.y1), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clipping, Fill,
    ::testing::Values(fill_case{"inside", 10, 20, 30, 40, 10, 20, 40, 60},
                      fill_case{"over_top_left", -5, -5, 10, 10, 0, 0, 5, 5},
                      fill_case{"over_bottom_right", 590, 790, 100, 100, 590, 790, 600, 800},
                      fill_case{"whole_screen", 0, 0, 600, 800, 0, 0, 600, 800},
                      fill_case{"wholly_outside", -100, 0, 50, 10, 0, 0, 0, 0},
                      fill_case{"empty", 10, 10, 0, 5, 0, 0, 0, 0},
                      fill_case{"negative_width", 10, 10, -5, 5, 0, 0, 0, 0},
                      fill_case{"x_near_int_max", INT_MAX - 1, 0, 10, 10, 0, 0, 0, 0},
                      fill_case{"from_int_min", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
                      fill_case{"huge_from_outside", -10, -10, INT_MAX, INT_MAX, 0, 0, 600, 800}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StandIn, ClearScreenWhitensEveryPixel) {
    FillArea(0, 0, 600, 800, 0x808080);
    ClearScreen();
    const uint8_t* px = ivhost::image();
    EXPECT_EQ(std::count(px, px + 600 * 800, uint8_t(255)), 600 * 800);
}

TEST_F(StandIn, DrawRectIsAOnePixelOutlineClippedToTheScreen) {
    DrawRect(10, 10, 5, 4, 0x000000);
    EXPECT_EQ(count_dark(0, 0, 600, 800), 2 * 5 + 2 * 2);
    EXPECT_EQ(img(10, 10), 0);
    EXPECT_EQ(img(14, 13), 0);
    EXPECT_EQ(img(12, 11), 255);  // inside stays
    ClearScreen();
    DrawRect(100, 100, 1, 1, 0x000000);
    EXPECT_EQ(count_dark(0, 0, 600, 800), 1);
    ClearScreen();
    DrawRect(-2, -2, 604, 804, 0x000000);  // every edge off screen
    EXPECT_EQ(count_dark(0, 0, 600, 800), 0);
    DrawRect(-2, 5, 10, 10, 0x000000);  // left edge off screen
    EXPECT_EQ(count_dark(0, 0, 600, 800), 8 + 8 + 8);
}

struct line_case {
    int x1, y1, x2, y2;
};

class Line : public StandIn, public ::testing::WithParamInterface<line_case> {};

// Every pixel of the line, both ends included, one per step of the longer
// axis and each next to the one before.
TEST_P(Line, CoversBothEndsWithAConnectedRun) {
    const line_case c = GetParam();
    DrawLine(c.x1, c.y1, c.x2, c.y2, 0x000000);
    EXPECT_EQ(img(c.x1, c.y1), 0);
    EXPECT_EQ(img(c.x2, c.y2), 0);
    const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
    EXPECT_EQ(count_dark(0, 0, 600, 800), std::max(dx, dy) + 1);
    const bool xmajor = dx >= dy;
    std::set<int> seen;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 600; ++x)
            if (img(x, y) == 0) {
                EXPECT_TRUE(seen.insert(xmajor ? x : y).second) << x << "," << y;
                const double t = xmajor ? double(x - c.x1) / (c.x2 - c.x1 ? c.x2 - c.x1 : 1)
                                        : double(y - c.y1) / (c.y2 - c.y1);
                const double ideal = xmajor ? c.y1 + t * (c.y2 - c.y1) : c.x1 + t * (c.x2 - c.x1);
                EXPECT_LE(std::abs((xmajor ? y : x) - ideal), 0.5 + 1e-9) << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Line,
                         ::testing::Values(line_case{5, 5, 5, 5}, line_case{0, 0, 599, 0},
                                           line_case{3, 700, 3, 2}, line_case{10, 10, 60, 60},
                                           line_case{60, 10, 10, 60}, line_case{0, 0, 7, 3},
                                           line_case{100, 300, 13, 221}, line_case{599, 799, 0, 0},
                                           line_case{20, 5, 25, 95}),
                         [](const auto& info) {
                             const line_case& c = info.param;
                             return "from_" + std::to_string(c.x1) + "_" + std::to_string(c.y1) +
                                    "_to_" + std::to_string(c.x2) + "_" + std::to_string(c.y2);
                         });

TEST_F(StandIn, LinesWithFarEndsAreClippedAndStayOnTheirCourse) {
    DrawLine(-1000000000, 400, 300, 400, 0x000000);
    EXPECT_EQ(count_dark(0, 0, 600, 800), 301);
    EXPECT_EQ(count_dark(0, 400, 301, 401), 301);
    ClearScreen();
    DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0x000000);  // the main diagonal
    EXPECT_EQ(img(0, 0), 0);
    EXPECT_EQ(img(10, 10), 0);
    EXPECT_EQ(img(599, 599), 0);
    EXPECT_EQ(count_dark(0, 0, 600, 800), 600);
    ClearScreen();
    DrawLine(-50, -50, -10, -1, 0x000000);
    EXPECT_EQ(count_dark(0, 0, 600, 800), 0);
}

TEST_F(StandIn, ColoursMapToGreyAndBlackAndWhiteHasOneThreshold) {
    struct {
        int rgb;
        uint8_t grey;
    } cases[] = {{0x000000, 0},   {0xFFFFFF, 255},
                 {0x404040, 64},  {0x808080, 128},
                 {0xB0B0B0, 176}, {0xFF0000, 76},
                 {0x00FF00, 150}, {0x0000FF, 29},
                 {0x7F7F7F, 127}, {int(0xFF000000u | 0x123456), ivhost::grey_of(0x123456)}};
    for (auto& c : cases) EXPECT_EQ(ivhost::grey_of(c.rgb), c.grey) << std::hex << c.rgb;
    EXPECT_EQ(ivhost::bw_of(0), 0);
    EXPECT_EQ(ivhost::bw_of(127), 0);
    EXPECT_EQ(ivhost::bw_of(128), 255);
    EXPECT_EQ(ivhost::bw_of(255), 255);
    FillArea(0, 0, 1, 1, 0xB0B0B0);
    EXPECT_EQ(img(0, 0), 176);
}

class PanelModel : public StandIn, public ::testing::WithParamInterface<ivhost::panel_model> {
  protected:
    void SetUp() override {
        StandIn::SetUp();
        opt.panel = GetParam();
        ivhost::reset(opt);
    }
    bool strict() const { return GetParam() == ivhost::panel_model::strict; }
};

TEST_P(PanelModel, ThePanelChangesOnlyThroughUpdates) {
    FillArea(0, 0, 100, 100, 0x404040);
    FillArea(200, 200, 10, 10, 0xB0B0B0);
    EXPECT_EQ(pan(50, 50), 255);
    int x = -1, y = -1;
    ASSERT_TRUE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    PartialUpdate(0, 0, 50, 50);  // grey
    EXPECT_EQ(pan(10, 10), 64);
    EXPECT_EQ(pan(60, 60), 255);  // outside the rectangle

    PartialUpdateBW(40, 40, 200, 200);  // thresholded on the panel, grey when pushed
    EXPECT_EQ(pan(55, 55), 0);
    EXPECT_EQ(pan(205, 205), 255);
    EXPECT_EQ(ivhost::pushed()[205 * 600 + 205], 176);
    // Pushed in grey before and unchanged since: only the strict panel drives it again.
    EXPECT_EQ(pan(45, 45), strict() ? 0 : 64);
    EXPECT_EQ(pan(10, 10), 64);  // outside the rectangle
    ASSERT_TRUE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 0);

    FullUpdateHQ();
    EXPECT_FALSE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(pan(205, 205), 176);
    EXPECT_EQ(pan(99, 99), 64);
    EXPECT_EQ(pan(45, 45), 64);
}

// One light grey square shown exactly, then updates over it; after each
// step the panel at a few pixels, for both models.
TEST_P(PanelModel, PartialUpdatesDriveWhatTheModelDrives) {
    struct probe {
        int x, y;
        int changed, strict;  // the panel's shade after the step
    };
    struct step {
        const char* what;
        std::function<void()> act;
        std::vector<probe> probes;
    };
    const step steps[] = {
        {"a fast update over the unchanged grey",
         [] { PartialUpdateBW(0, 0, 100, 100); },
         {{50, 50, 176, 255}, {0, 0, 176, 255}, {99, 99, 176, 255}}},
        {"a fast update of changed pixels in it",
         [] {
             FillArea(10, 10, 10, 10, 0x404040);
             FillArea(30, 30, 10, 10, 0x808080);
             PartialUpdateBW(0, 0, 100, 100);
         },
         {{15, 15, 0, 0}, {35, 35, 255, 255}, {50, 50, 176, 255}}},
        {"the same drawn again and pushed: nothing changed",
         [] {
             FillArea(0, 0, 100, 100, 0xB0B0B0);
             FillArea(10, 10, 10, 10, 0x404040);
             FillArea(30, 30, 10, 10, 0x808080);
             PartialUpdateBW(0, 0, 100, 100);
         },
         {{15, 15, 0, 0}, {50, 50, 176, 255}}},
        {"a grey update leaves the unchanged ones as the fast one left them",
         [] {
             FillArea(10, 10, 5, 5, 0xFFFFFF);
             PartialUpdate(0, 0, 100, 100);
         },
         {{12, 12, 255, 255}, {17, 17, 0, 64}, {35, 35, 255, 128}, {50, 50, 176, 176}}},
        {"a grey update shows a changed pixel at its grey",
         [] {
             FillArea(30, 30, 5, 5, 0x404040);
             PartialUpdate(30, 30, 10, 10);
         },
         {{32, 32, 64, 64}, {37, 37, 255, 128}, {17, 17, 0, 64}}},
        {"pixels outside the rectangle stay",
         [] {
             FillArea(0, 0, 100, 100, 0x000000);
             PartialUpdateBW(0, 0, 50, 50);
         },
         {{10, 10, 0, 0}, {60, 60, 176, 176}, {37, 37, 0, 0}}},
    };
    FillArea(0, 0, 100, 100, 0xB0B0B0);
    FullUpdateHQ();
    for (const step& s : steps) {
        s.act();
        for (const probe& p : s.probes)
            EXPECT_EQ(pan(p.x, p.y), strict() ? p.strict : p.changed)
                << s.what << " at (" << p.x << ", " << p.y << ")";
    }
    // Pushed is the image wherever an update went, whatever the panel shows.
    int x = -1, y = -1;
    ASSERT_TRUE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 0);
    FullUpdateHQ();
    EXPECT_EQ(std::vector<uint8_t>(ivhost::panel(), ivhost::panel() + 600 * 800),
              std::vector<uint8_t>(ivhost::image(), ivhost::image() + 600 * 800));
    EXPECT_FALSE(ivhost::first_unpushed(x, y));
}

// Rows are pushed many pixels at a time, and the white of a reset is
// written when first needed: against the rule pixel by pixel
// (a pixel is driven when the model drives all or it changed since it was
// last pushed), after every update of random rectangles of every width and
// offset, all modes, whole rows too.
TEST_P(PanelModel, EveryPixelFollowsTheRuleOfItsUpdate) {
    // A reset makes all white again, whatever was shown before it.
    FillArea(0, 0, 600, 800, 0x000000);
    FullUpdateHQ();
    ivhost::reset(opt);
    const int w = ivhost::width(), h = ivhost::height();
    std::vector<uint8_t> panel(size_t(w) * h, 255), pushed(panel);
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    const int greys[] = {0x000000, 0x404040, 0x7F7F7F, 0x808080, 0xB0B0B0, 0xFFFFFF};
    for (int step = 0; step < 300; ++step) {
        for (int k = next(4); k >= 0; --k)
            FillArea(next(w) - 8, next(h) - 8, next(40) + 1, next(40) + 1, greys[next(6)]);
        const int kind = next(8);
        int x = next(w) - 4, y = next(h) - 4, rw = next(70) + 1, rh = next(30) + 1;
        if (kind == 0) {  // whole rows
            x = 0;
            rw = w;
        }
        if (kind == 7) {
            FullUpdateHQ();
            x = y = 0;
            rw = w;
            rh = h;
        } else if (kind < 4) {
            PartialUpdate(x, y, rw, rh);
        } else {
            PartialUpdateBW(x, y, rw, rh);
        }
        const bool bw = kind >= 4 && kind < 7;
        const bool all = kind == 7 || strict();
        // Bounds and buffers taken once: the model's loop and the two
        // comparisons are most of the suite's time under the ARM emulator.
        const uint8_t* img = ivhost::image();
        uint8_t* shown = panel.data();
        uint8_t* was = pushed.data();
        const int j0 = std::max(y, 0), j1 = std::min(y + rh, h);
        const int i0 = std::max(x, 0), i1 = std::min(x + rw, w);
        for (int j = j0; j < j1; ++j) {
            for (int i = i0; i < i1; ++i) {
                const size_t at = size_t(j) * w + i;
                if (all || img[at] != was[at]) shown[at] = bw ? ivhost::bw_of(img[at]) : img[at];
                was[at] = img[at];
            }
        }
        // The index of the first pixel that differs, -1 for none.
        const auto first_difference = [](const uint8_t* got,
                                         const std::vector<uint8_t>& want) -> ptrdiff_t {
            if (std::memcmp(got, want.data(), want.size()) == 0) return -1;
            return std::mismatch(got, got + want.size(), want.begin()).first - got;
        };
        ASSERT_EQ(first_difference(ivhost::panel(), panel), -1) << "panel after step " << step;
        ASSERT_EQ(first_difference(ivhost::pushed(), pushed), -1) << "pushed after step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, PanelModel,
                         ::testing::Values(ivhost::panel_model::changed,
                                           ivhost::panel_model::strict),
                         [](const auto& info) {
                             return std::string(ivhost::panel_model_name(info.param));
                         });

// The stand-in looks only where the app drew since the last clean look:
// drawings in many places, pushed in any order, are all found, first in row
// order.
TEST_F(StandIn, EveryUnpushedDrawingIsFoundFirstInRowOrder) {
    int x = -1, y = -1;
    EXPECT_FALSE(ivhost::first_unpushed(x, y));
    FillArea(500, 100, 4, 4, 0x000000);
    FillArea(10, 300, 4, 4, 0x000000);
    DrawLine(590, 700, 595, 790, 0x000000);
    // More places than it keeps apart, each pushed at once.
    for (int i = 0; i < 12; ++i) {
        FillArea(40 * i, 20 + 50 * i, 6, 6, 0x404040);
        PartialUpdate(40 * i, 20 + 50 * i, 6, 6);
    }
    FillArea(100, 600, 50, 50, 0xFFFFFF);  // white on white changes nothing
    ASSERT_TRUE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(x, 500);
    EXPECT_EQ(y, 100);
    PartialUpdate(500, 100, 4, 4);
    ASSERT_TRUE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 300);
    PartialUpdateBW(0, 200, 600, 200);
    ASSERT_TRUE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(x, 590);
    EXPECT_EQ(y, 700);
    PartialUpdate(590, 700, 6, 91);
    EXPECT_FALSE(ivhost::first_unpushed(x, y));

    // A clean look forgets nothing drawn after it.
    DrawRect(300, 400, 10, 10, 0x000000);
    ASSERT_TRUE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 400);
    FillArea(0, 0, 600, 800, 0x000000);
    PartialUpdate(0, 0, 600, 799);
    ASSERT_TRUE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 799);
}

TEST_F(StandIn, PanelModelsByName) {
    ivhost::panel_model m = ivhost::panel_model::strict;
    EXPECT_EQ(ivhost::options{}.panel, ivhost::panel_model::changed);
    ASSERT_TRUE(ivhost::parse_panel_model("changed", &m));
    EXPECT_EQ(m, ivhost::panel_model::changed);
    ASSERT_TRUE(ivhost::parse_panel_model("strict", &m));
    EXPECT_EQ(m, ivhost::panel_model::strict);
    for (const char* bad : {"", "Strict", "changed ", "full"})
        EXPECT_FALSE(ivhost::parse_panel_model(bad, &m)) << bad;
    EXPECT_EQ(m, ivhost::panel_model::strict);
}

TEST_F(StandIn, UpdateLogHoldsModeAndClippedRectangle) {
    ivhost::set_update_log(true);
    PartialUpdate(10, 20, 30, 40);
    PartialUpdateBW(-10, 790, 50, 50);
    PartialUpdate(700, 0, 10, 10);  // wholly off screen: no update
    PartialUpdateBW(0, 0, 0, 10);   // empty: no update
    FullUpdateHQ();
    const auto& log = ivhost::update_log();
    ASSERT_EQ(log.size(), 3u);
    auto same = [](const ivhost::update_record& u, ivhost::update_mode m, int x, int y, int w,
                   int h) { return u.mode == m && u.x == x && u.y == y && u.w == w && u.h == h; };
    EXPECT_TRUE(same(log[0], ivhost::update_mode::partial, 10, 20, 30, 40));
    EXPECT_TRUE(same(log[1], ivhost::update_mode::bw, 0, 790, 40, 10));
    EXPECT_TRUE(same(log[2], ivhost::update_mode::full, 0, 0, 600, 800));
    ivhost::clear_update_log();
    EXPECT_TRUE(ivhost::update_log().empty());
}

TEST_F(StandIn, DrawLogRecordsCallsOnlyWhenOn) {
    FillArea(1, 2, 3, 4, 0x808080);
    EXPECT_TRUE(ivhost::draw_log().empty());
    ivhost::set_draw_log(true);
    FillArea(1, 2, 3, 4, 0x808080);
    DrawLine(5, 6, 7, 8, 0);
    PartialUpdateBW(0, 0, 9, 9);
    const auto& log = ivhost::draw_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].op, "FillArea");
    EXPECT_EQ(log[0].args, (std::vector<int>{1, 2, 3, 4, 0x808080}));
    EXPECT_EQ(log[1].op, "DrawLine");
    EXPECT_EQ(log[2].op, "PartialUpdateBW");
    ivhost::clear_draw_log();
    EXPECT_TRUE(ivhost::draw_log().empty());
}

TEST_F(StandIn, LandscapeOrientationsSwapTheSizeAtOnce) {
    struct {
        int orientation, w, h;
    } steps[] = {{3, 800, 600}, {1, 800, 600}, {2, 600, 800},
                 {0, 600, 800}, {7, 600, 800}, {-1, 600, 800}};
    for (auto& s : steps) {
        SetOrientation(s.orientation);
        EXPECT_EQ(ScreenWidth(), s.w) << s.orientation;
        EXPECT_EQ(ScreenHeight(), s.h) << s.orientation;
    }
    EXPECT_EQ(GetOrientation(), 0);  // the invalid ones were ignored
    SetOrientation(3);
    FillArea(790, 590, 20, 20, 0);  // the new bottom right corner
    FullUpdateHQ();
    EXPECT_EQ(ivhost::panel()[599 * 800 + 799], 0);
}

TEST_F(StandIn, PngHoldsThePanel) {
    FillArea(0, 0, 300, 10, 0x404040);
    PartialUpdate(0, 0, 300, 10);
    FillArea(0, 20, 10, 10, 0);  // drawn, never pushed: not in the PNG
    const std::string path = (root / "shot.png").string();
    ASSERT_TRUE(ivhost::write_png(path));

    grey_png png;
    ASSERT_TRUE(read_grey_png(path, &png));
    EXPECT_EQ(png.w, 600);
    EXPECT_EQ(png.h, 800);
    EXPECT_EQ(png.px, std::vector<uint8_t>(ivhost::panel(), ivhost::panel() + 600 * 800));
    EXPECT_EQ(png.px[5 * 600 + 5], 64);
    EXPECT_EQ(png.px[25 * 600 + 5], 255);

    EXPECT_FALSE(ivhost::write_png((root / "no/such/folder/x.png").string()));
    EXPECT_FALSE(std::filesystem::exists(root / "no/such/folder/x.png"));
}

// A disk that takes only part of the file (here a file size limit, in a
// child process): the PNG is reported as not written and no cut-off file
// is left behind.
TEST_F(StandIn, PngThatDoesNotFitIsReportedAndLeftOut) {
    const std::string path = (root / "cut.png").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        const bool written = ivhost::write_png(path);
        _exit(written ? 1 : std::filesystem::exists(path) ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported as written, 2: a cut-off file is left";
    EXPECT_TRUE(ivhost::write_png(path));  // the limit was the child's alone
}

// A PNG replaces only a regular file or goes where nothing is: a device, a
// folder, a FIFO or a link in its place is refused and left as it was, and a
// failed write leaves the old file whole and nothing beside it. In a child
// with an alarm, as an opened FIFO would block.
TEST_F(StandIn, PngWritesOnlyWhatItWasAsked) {
    namespace fs = std::filesystem;
    const fs::path dir = root / "shots";
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "folder" / "inside") << "kept\n";
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::ofstream(dir / "target") << "linked\n";
    fs::create_symlink(dir / "target", dir / "link");
    std::ofstream(dir / "old.png") << "the old picture\n";
    const bool can_mknod =
        mknod((dir / "device").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;  // as /dev/full

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        int bad = 0;
        for (const char* name : {"folder", "fifo", "link", "device"})
            if (ivhost::write_png((dir / name).string())) bad |= 1;
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        if (ivhost::write_png((dir / "old.png").string())) bad |= 2;
        _exit(bad);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "blocked or killed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a non-file target taken, 2: a cut-off file taken";

    EXPECT_TRUE(fs::is_regular_file(dir / "folder" / "inside"));
    EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    if (can_mknod) {
        EXPECT_EQ(fs::status(dir / "device").type(), fs::file_type::character);
    }
    std::ifstream old(dir / "old.png");
    std::string line;
    std::getline(old, line);
    EXPECT_EQ(line, "the old picture");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    std::set<std::string> expected = {"folder", "fifo", "target", "link", "old.png"};
    if (can_mknod) expected.insert("device");
    EXPECT_EQ(names, expected);

    // Replacing a regular file works, and leaves only it.
    ASSERT_TRUE(ivhost::write_png((dir / "old.png").string()));
    grey_png png;
    EXPECT_TRUE(read_grey_png((dir / "old.png").string(), &png));
    names.clear();
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, expected);
}

}  // namespace

// The image model shows what the app pushed, grey for grey, with no ghost of
// an earlier update: the same steps as above.
TEST_F(StandIn, ImagePanelShowsThePushedImageAsItIs) {
    opt.panel = ivhost::panel_model::image;
    ivhost::reset(opt);
    FillArea(0, 0, 100, 100, 0x404040);
    FillArea(200, 200, 10, 10, 0xB0B0B0);
    PartialUpdate(0, 0, 50, 50);
    EXPECT_EQ(pan(10, 10), 64);
    EXPECT_EQ(pan(60, 60), 255);  // outside the rectangle: not pushed yet
    PartialUpdateBW(40, 40, 200, 200);
    EXPECT_EQ(pan(55, 55), 64);     // grey, not thresholded to black
    EXPECT_EQ(pan(205, 205), 176);  // grey, not thresholded to white
    FillArea(40, 40, 20, 20, 0xFFFFFF);
    PartialUpdateBW(40, 40, 20, 20);
    EXPECT_EQ(pan(45, 45), 255);  // white where the app drew white
    EXPECT_EQ(pan(10, 10), 64);
    int x = -1, y = -1;
    EXPECT_TRUE(ivhost::first_unpushed(x, y));  // (50, 0) was drawn, never pushed
    FullUpdateHQ();
    EXPECT_FALSE(ivhost::first_unpushed(x, y));
    EXPECT_EQ(ivhost::panel_model_names("|"), "changed|strict|image");
    ivhost::panel_model m = ivhost::panel_model::changed;
    ASSERT_TRUE(ivhost::parse_panel_model("image", &m));
    EXPECT_EQ(m, ivhost::panel_model::image);
}

// The update log is kept only for a consumer that asked: a long session
// with nobody looking must not grow it.
TEST_F(StandIn, UpdateLogIsKeptOnlyWhileAsked) {
    for (int i = 0; i < 1000; ++i) PartialUpdateBW(i % 500, 0, 10, 10);
    EXPECT_TRUE(ivhost::update_log().empty());
    ivhost::set_update_log(true);
    PartialUpdate(1, 2, 3, 4);
    PartialUpdate(5, 6, 7, 8);
    EXPECT_EQ(ivhost::update_log().size(), 2u);
    ivhost::set_update_log(false);
    EXPECT_TRUE(ivhost::update_log().empty());
    EXPECT_EQ(ivhost::update_log().capacity(), 0u);
    ivhost::set_update_log(true);
    ivhost::reset(opt);  // a new session starts without it again
    PartialUpdate(1, 2, 3, 4);
    EXPECT_TRUE(ivhost::update_log().empty());
}

namespace {

struct area_recorder : ivhost::observer {
    std::vector<ivhost::panel_area> areas;
    std::vector<std::string> saved;
    void on_panel_changed(const ivhost::panel_area& a) override { areas.push_back(a); }
    void on_config_saved(const std::string& path) override { saved.push_back(path); }
};

}  // namespace

// What a front end repaints: the area each change touched, the whole panel
// for an overlay (and what is pushed beneath it) or a new size.
TEST_F(StandIn, ObserverHearsWhereThePanelChanged) {
    area_recorder rec;
    ivhost::set_observer(&rec);
    struct step {
        const char* what;
        std::function<void()> run;
        ivhost::panel_area expected;
    } steps[] = {
        {"grey update", [] { PartialUpdate(10, 20, 30, 40); }, {10, 20, 30, 40}},
        {"clipped fast update", [] { PartialUpdateBW(-5, 790, 20, 50); }, {0, 790, 15, 10}},
        {"full refresh", [] { FullUpdateHQ(); }, {0, 0, 600, 800}},
        {"a message box", [] { Message(1, "t", "x", 1000); }, {0, 0, 600, 800}},
        {"an update beneath it", [] { PartialUpdate(1, 1, 2, 2); }, {0, 0, 600, 800}},
        {"it closes", [] { ivhost::message_dismiss(); }, {0, 0, 600, 800}},
        {"a turn", [] { SetOrientation(3); }, {0, 0, 800, 600}},
    };
    for (const step& s : steps) {
        (void)ivhost::panel();  // a front end looked, as it does to paint
        rec.areas.clear();
        s.run();
        ASSERT_FALSE(rec.areas.empty()) << s.what;
        const ivhost::panel_area& a = rec.areas.back();
        EXPECT_TRUE(a.x == s.expected.x && a.y == s.expected.y && a.w == s.expected.w &&
                    a.h == s.expected.h)
            << s.what << ": " << a.x << "," << a.y << " " << a.w << "x" << a.h;
    }
    rec.areas.clear();
    PartialUpdate(700, 900, 10, 10);  // off the screen: nothing changed
    EXPECT_TRUE(rec.areas.empty());
    ivhost::set_observer(nullptr);
}

// A save is told by the stand-in itself, so no front end watches the file.
TEST_F(StandIn, ObserverHearsEverySaveAndNoFailedOne) {
    area_recorder rec;
    ivhost::set_observer(&rec);
    inkview_config* cfg = OpenConfig("/mnt/ext1/system/config/quarn.cfg", nullptr);
    ASSERT_NE(cfg, nullptr);
    WriteInt(cfg, "difficulty", 2);
    EXPECT_TRUE(rec.saved.empty());  // writing a value is no save
    ASSERT_EQ(SaveConfig(cfg), 1);
    ASSERT_EQ(rec.saved.size(), 1u);
    EXPECT_EQ(rec.saved[0], (root / "system/config/quarn.cfg").string());
    ivhost::set_save_fault(ivhost::save_fault::read_only);
    EXPECT_EQ(SaveConfig(cfg), 0);
    ivhost::set_save_fault(ivhost::save_fault::none);
    EXPECT_EQ(rec.saved.size(), 1u);
    CloseConfig(cfg);
    ivhost::set_observer(nullptr);
}

// The front ends' turn goes between the app's own two orientations and
// tells the app each time.
TEST_F(StandIn, TurnTheReaderTogglesPortraitAndLandscape) {
    start_app();
    app().events.clear();
    struct row {
        int orientation, width, height;
    } rows[] = {{3, 800, 600}, {0, 600, 800}, {3, 800, 600}};
    for (const row& r : rows) {
        ivhost::turn_reader();
        EXPECT_EQ(GetOrientation(), r.orientation);
        EXPECT_EQ(ivhost::width(), r.width);
        EXPECT_EQ(ivhost::height(), r.height);
    }
    ASSERT_EQ(app().events.size(), 3u);
    for (const stand_in_test::event& e : app().events) EXPECT_EQ(e.type, EVT_ORIENTATION);
    ivhost::turn_reader_to(1);
    EXPECT_EQ(GetOrientation(), 1);
    EXPECT_EQ(app().events.size(), 4u);
}
