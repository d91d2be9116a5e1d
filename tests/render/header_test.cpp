// The header bar at its smallest, a middle and its largest height.
#include "render_support.h"

#include <algorithm>
#include <array>

#include "render/header_painter.h"

using namespace rt;

namespace {

// Both fixtures share this board and run it through blank_board in SetUp before setting their own
// fields. Neither SetUp sets bar_focus, so the tests that expect no selection frame count on
// blank_board to have cleared it.
game_state g_board;

constexpr int B = COLOUR_BLACK;
constexpr int W = COLOUR_WHITE;
constexpr int MG = COLOUR_MID_GREY;
// The current time handed to paint_header. Start and end times are written as offsets from it, so
// the expected clock texts do not depend on when the tests run.
constexpr int32_t NOW = 1000000;

// Everything a header of one height is made of, worked out by hand.
struct header_case {
    int screen_w, screen_h;
    int header_h;
    std::array<int, 3> bx;  // buttons, all at y 4
    int bw, bh;
    // The menu button's three bars.
    int bar_x, bar_y0, bar_len, bar_t;
    // The face: centre, radius, rim, eyes (radius, distance from the middle, y).
    int fx, fy, face_r, rim, eye_r, eye_d, eye_y;
    // The exit button's cross: margin and stroke count.
    int exit_q, exit_strokes;
    // The mine before the count, and the count's text box.
    int glyph_x, glyph_y, glyph_s;
    std::array<int, 4> count_box;
    // The clock's dial and hands, and its text box.
    int clock_cx, clock_r, clock_inner, hand_up_y, hand_right_x;
    std::array<int, 4> clock_box;
};

// An 800x600 screen: 600 / 13 gives 46, also the smallest header. The button height is 46 - 8 = 38
// and its width 6 * 38 / 5 = 45, which puts the middle button at (800 - 45) / 2 = 377 and the last
// at 800 - 4 - 45 = 751.
header_case header_of_46() {
    header_case k{};
    k.screen_w = 800;
    k.screen_h = 600;
    k.header_h = 46;
    k.bx = {4, 377, 751};
    k.bw = 45;
    k.bh = 38;
    k.bar_x = 14;
    k.bar_y0 = 13;
    k.bar_len = 25;
    k.bar_t = 4;
    k.fx = 399;
    k.fy = 23;
    k.face_r = 15;
    k.rim = 2;
    k.eye_r = 3;
    k.eye_d = 7;
    k.eye_y = 18;
    k.exit_q = 11;
    k.exit_strokes = 3;
    k.glyph_x = 55;
    k.glyph_y = 12;
    k.glyph_s = 22;
    // The box starts where the mine ends, 55 + 22 = 77, and stops at 371, 6 pixels before the
    // middle button. Its height of 44 leaves out the 2-pixel rule under the header.
    k.count_box = {77, 0, 294, 44};
    // The dial's left edge is 437 - 9 = 428, 6 pixels past the middle button's right edge at 377 +
    // 45 = 422.
    k.clock_cx = 437;
    k.clock_r = 9;
    k.clock_inner = 7;
    k.hand_up_y = 18;
    k.hand_right_x = 441;
    k.clock_box = {450, 0, 295, 44};
    return k;
}

// A 600x800 screen: 800 / 13 gives 61, so the buttons are 53 high and 63 wide. The face is centred
// in its button, with integer halves: 268 + 63 / 2 = 299.
header_case header_of_61() {
    header_case k{};
    k.screen_w = 600;
    k.screen_h = 800;
    k.header_h = 61;
    k.bx = {4, 268, 533};
    k.bw = 63;
    k.bh = 53;
    k.bar_x = 18;
    k.bar_y0 = 18;
    k.bar_len = 35;
    k.bar_t = 5;
    k.fx = 299;
    k.fy = 30;
    k.face_r = 21;
    k.rim = 3;
    k.eye_r = 4;
    k.eye_d = 10;
    k.eye_y = 23;
    k.exit_q = 15;
    k.exit_strokes = 4;
    k.glyph_x = 73;
    k.glyph_y = 16;
    k.glyph_s = 28;
    k.count_box = {101, 0, 161, 59};
    k.clock_cx = 349;
    k.clock_r = 12;
    k.clock_inner = 9;
    k.hand_up_y = 23;
    k.hand_right_x = 355;
    k.clock_box = {365, 0, 162, 59};
    return k;
}

// Here 1448 / 13 is 111, which the layout holds down to 110, so this case stands for the larger
// screens too.
header_case header_of_110() {
    header_case k{};
    k.screen_w = 1072;
    k.screen_h = 1448;
    k.header_h = 110;
    k.bx = {4, 475, 946};
    k.bw = 122;
    k.bh = 102;
    k.bar_x = 31;
    k.bar_y0 = 28;
    k.bar_len = 67;
    k.bar_t = 11;
    k.fx = 536;
    k.fy = 55;
    k.face_r = 40;
    k.rim = 6;
    k.eye_r = 8;
    k.eye_d = 20;
    k.eye_y = 42;
    k.exit_q = 30;
    k.exit_strokes = 8;
    k.glyph_x = 132;
    k.glyph_y = 31;
    k.glyph_s = 48;
    k.count_box = {180, 0, 289, 108};
    k.clock_cx = 625;
    k.clock_r = 22;
    k.clock_inner = 17;
    k.hand_up_y = 42;
    k.hand_right_x = 636;
    k.clock_box = {651, 0, 289, 108};
    return k;
}

const header_case k_cases[] = {header_of_46(), header_of_61(), header_of_110()};

// Lists the drawing calls expected for the face, in painting order, since the tests compare whole
// lists. The outline comes first and then the eyes and mouth of the phase; a phase other than won
// or lost gets round eyes and a smile.
lines face(const header_case& k, int32_t phase) {
    lines out = disc(k.fx, k.fy, k.face_r, B);
    // A white disc over the black one leaves a ring k.rim pixels wide, so the two calls cannot
    // change places.
    append(&out, disc(k.fx, k.fy, k.face_r - k.rim, W));
    const int e = k.eye_r, d = k.eye_d, r = k.face_r;
    if (phase == PHASE_WON) {
        out.push_back(fill(k.fx - d - e, k.eye_y - e, 2 * (d + e), 2 * e, B));
        out.push_back(fill(k.fx - 3 * r / 4, k.eye_y - e / 2, 3 * r / 2, k.rim, B));
        append(&out, parabola(k.fx, k.fy + e, d, r / 3, k.rim));
    } else if (phase == PHASE_LOST) {
        for (int xe : {k.fx - d, k.fx + d}) {
            out.push_back(line(xe - e, k.eye_y - e, xe + e, k.eye_y + e, B));
            out.push_back(line(xe + e, k.eye_y - e, xe - e, k.eye_y + e, B));
        }
        // A negative depth lifts the middle of the curve above its ends and makes a frown; the
        // positive depth of the other two phases lowers it into a smile.
        append(&out, parabola(k.fx, k.fy + d, d, -(r / 3), k.rim));
    } else {
        append(&out, disc(k.fx - d, k.eye_y, e, B));
        append(&out, disc(k.fx + d, k.eye_y, e, B));
        append(&out, parabola(k.fx, k.fy + e, d, r / 3, k.rim));
    }
    return out;
}

// Builds the full list for one header from the hand-worked numbers. A focus_button of -1 matches
// no button, so no selection frame is expected, and a null clock leaves out the dial, its hands,
// the second font call and the text.
lines header(const header_case& k, int32_t phase, int focus_button, const char* count,
             const char* clock) {
    lines out = {fill(0, 0, k.screen_w, k.header_h, W), fill(0, k.header_h - 2, k.screen_w, 2, B)};
    for (int i = 0; i < 3; ++i) {
        const int bx = k.bx[i];
        out.push_back(fill(bx, 4, k.bw, k.bh, W));
        if (i == 0) {
            for (int j = 0; j < 3; ++j) {
                // Bars start two thicknesses apart, so each gap is as high as a bar. At height 61
                // they start at rows 18, 28 and 38, with the first gap on rows 23 to 27.
                out.push_back(fill(k.bar_x, k.bar_y0 + 2 * k.bar_t * j, k.bar_len, k.bar_t, B));
            }
        } else if (i == 1) {
            append(&out, face(k, phase));
        } else {
            const int q = k.exit_q;
            for (int j = 0; j < k.exit_strokes; ++j) {
                // The cross is thickened by repeating both diagonals one pixel further right each
                // time. At height 61 the first diagonals start at x 548 to 551, the four strokes
                // of that case.
                out.push_back(line(bx + q + j, 4 + q, bx + k.bw - q + j, 4 + k.bh - q, B));
                out.push_back(line(bx + k.bw - q + j, 4 + q, bx + q + j, 4 + k.bh - q, B));
            }
        }
        append(&out, frame(bx, 4, k.bw, k.bh, 1, MG));
        if (i == focus_button) {
            // The selection goes over the grey outline, so it has to follow it: 3 pixels of black
            // from the button's edge, then one white line just inside, which is why the next frame
            // is inset by 3 and shrunk by 6.
            append(&out, frame(bx, 4, k.bw, k.bh, 3, B));
            append(&out, frame(bx + 3, 7, k.bw - 6, k.bh - 6, 1, W));
        }
    }
    append(&out, mine(k.glyph_x, k.glyph_y, k.glyph_s, B));
    out.push_back(set_font(B));
    out.push_back(text(k.count_box[0], k.count_box[1], k.count_box[2], k.count_box[3], count));
    if (clock != nullptr) {
        const int g = k.header_h / 2;
        append(&out, disc(k.clock_cx, g, k.clock_r, B));
        append(&out, disc(k.clock_cx, g, k.clock_inner, W));
        out.push_back(line(k.clock_cx, g, k.clock_cx, k.hand_up_y, B));
        out.push_back(line(k.clock_cx, g, k.hand_right_x, g, B));
        out.push_back(set_font(B));
        out.push_back(text(k.clock_box[0], k.clock_box[1], k.clock_box[2], k.clock_box[3], clock));
    }
    return out;
}

// Runs each test once for every header height. SetUp leaves a laid-out screen, a game 42 seconds
// old and an empty draw log, so a test body only needs to change the board, paint and compare.
class header_bar : public ::testing::TestWithParam<header_case> {
  protected:
    void SetUp() override {
        const header_case& k = GetParam();
        start_screen(k.screen_w, k.screen_h);
        blank_board(&g_board, 9, 9);
        g_board.mines = 10;
        g_board.phase = PHASE_PLAYING;
        g_board.start_time = NOW - 42;
        g_board.timer = 1;
        layout_screen(&g_board);
        // Stops a case whose screen does not give the height its numbers were worked out for;
        // otherwise each later mismatch would point at the painter and not at the case.
        ASSERT_EQ(get_layout()->header_h, k.header_h);
        ASSERT_NE(get_layout()->header_font.handle, nullptr);
        ivhost::set_draw_log(true);
        // layout_screen opens fonts, and those calls must not stand in front of the header's own
        // in the compared list.
        ivhost::clear_draw_log();
    }
    void TearDown() override { close_fonts(); }
};

TEST_P(header_bar, every_part_in_order_for_each_phase) {
    const header_case& k = GetParam();
    // The start stays at NOW - 42 throughout. A ready game shows 000 all the same, a running one
    // counts to NOW, and a finished one to its end: 42 - 30 = 12 and 42 - 2 = 40.
    const struct {
        int32_t phase;
        int32_t end_time;
        const char* clock;
    } phases[] = {
        {PHASE_READY, 0, "000"},
        {PHASE_PLAYING, 0, "042"},
        {PHASE_WON, NOW - 30, "012"},
        {PHASE_LOST, NOW - 2, "040"},
    };
    for (const auto& p : phases) {
        ivhost::clear_draw_log();
        g_board.phase = p.phase;
        g_board.end_time = p.end_time;
        paint_header(&g_board, NOW);
        EXPECT_EQ(drawn(), header(k, p.phase, -1, "010", p.clock)) << "phase " << p.phase;
    }
}

TEST_P(header_bar, selection_frame_only_with_the_bar_focused) {
    const header_case& k = GetParam();
    for (int32_t focus : {0, 1}) {
        // The selection also serves as the button's index in header(). With focus 0 it is still
        // set, to show that a selection alone draws no frame.
        for (int32_t selection : {BAR_MENU, BAR_NEW_GAME, BAR_EXIT}) {
            ivhost::clear_draw_log();
            g_board.bar_focus = focus;
            g_board.bar_selection = selection;
            paint_header(&g_board, NOW);
            EXPECT_EQ(drawn(), header(k, PHASE_PLAYING, focus == 1 ? selection : -1, "010", "042"))
                << "focus " << focus << " selection " << selection;
        }
    }
}

TEST_P(header_bar, without_the_clock_its_gap_stays_white) {
    const header_case& k = GetParam();
    g_board.timer = 0;
    paint_header(&g_board, NOW);
    EXPECT_EQ(drawn(), header(k, PHASE_PLAYING, -1, "010", nullptr));
    // The pixel check covers the columns from the middle button's right edge up to the exit
    // button, and stops above the two rows of the rule. At height 61 that is x 331 to 532 and y 0
    // to 58.
    const int left2 = k.bx[1] + k.bw;
    for (int x = left2; x < k.bx[2]; ++x) {
        for (int y = 0; y < k.header_h - 2; ++y) ASSERT_EQ(pixel(x, y), 255) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(heights, header_bar, ::testing::ValuesIn(k_cases),
                         [](const ::testing::TestParamInfo<header_case>& i) {
                             return "h" + std::to_string(i.param.header_h);
                         });

class header_texts : public ::testing::Test {
  protected:
    void SetUp() override {
        start_screen(600, 800);
        blank_board(&g_board, 9, 9);
        g_board.timer = 1;
        layout_screen(&g_board);
        ivhost::set_draw_log(true);
        ivhost::clear_draw_log();
    }
    void TearDown() override { close_fonts(); }
    lines texts() {
        lines out;
        for (const auto& c : ivhost::draw_log()) {
            // The count is painted before the clock, so with the timer on index 0 is the count and
            // index 1 the clock.
            if (c.op == "DrawTextRect") out.push_back(c.text);
        }
        return out;
    }
};

TEST_F(header_texts, counter_is_clamped_and_zero_padded) {
    // The count is mines less flags, held between -99 and 999 and three characters wide. A minus
    // sign takes one of the three places: 10 - 13 shows as -03, and 0 - 150 stops at -99.
    const struct {
        int32_t mines, flags;
        const char* shown;
    } cases[] = {{10, 0, "010"},   {10, 10, "000"}, {10, 13, "-03"}, {10, 15, "-05"},
                 {99, 0, "099"},   {0, 99, "-99"},  {0, 150, "-99"}, {999, 0, "999"},
                 {1000, 0, "999"}, {5000, 0, "999"}};
    for (const auto& c : cases) {
        ivhost::clear_draw_log();
        g_board.mines = c.mines;
        g_board.flags = c.flags;
        paint_header(&g_board, NOW);
        const lines got = texts();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0], c.shown) << c.mines << " - " << c.flags;
    }
}

TEST_F(header_texts, clock_widens_to_four_digits) {
    // Three digits are the minimum, so 7 seconds show as 007 and 1234 needs no padding; 20000
    // seconds stop at 9999.
    const struct {
        int32_t phase, start, end;
        const char* shown;
    } cases[] = {
        {PHASE_READY, NOW - 50, 0, "000"},        {PHASE_PLAYING, NOW - 7, 0, "007"},
        {PHASE_PLAYING, NOW - 1234, 0, "1234"},   {PHASE_PLAYING, NOW - 20000, 0, "9999"},
        {PHASE_WON, NOW - 500, NOW - 100, "400"},
    };
    for (const auto& c : cases) {
        ivhost::clear_draw_log();
        g_board.phase = c.phase;
        g_board.start_time = c.start;
        g_board.end_time = c.end;
        paint_header(&g_board, NOW);
        const lines got = texts();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1], c.shown);
    }
}

// Checks the painter against plain numbers, independent of the arithmetic in face(). For the won
// face that is 299 - 10 - 4 = 285 for the glasses' left edge and 2 * (10 + 4) = 28 for their
// width.
TEST_F(header_texts, worked_face_parts_at_61) {
    g_board.phase = PHASE_WON;
    paint_header(&g_board, NOW);
    lines got = drawn();
    auto has = [&](const std::string& s) {
        return std::find(got.begin(), got.end(), s) != got.end();
    };
    EXPECT_TRUE(has(fill(285, 19, 28, 8, B)));
    EXPECT_TRUE(has(fill(284, 21, 31, 3, B)));
    ivhost::clear_draw_log();
    g_board.phase = PHASE_LOST;
    paint_header(&g_board, NOW);
    got = drawn();
    const lines crosses = {line(285, 19, 293, 27, B), line(293, 19, 285, 27, B),
                           line(305, 19, 313, 27, B), line(313, 19, 305, 27, B)};
    auto at = std::search(got.begin(), got.end(), crosses.begin(), crosses.end());
    ASSERT_NE(at, got.end());
    const lines frown = parabola(299, 40, 10, -7, 3);
    // The mouth must come straight after the four lines of the eyes. It is drawn as one fill per
    // column from x 289, so index 10 is the middle column, 299.
    EXPECT_TRUE(std::equal(frown.begin(), frown.end(), at + 4));
    // The frown's ends on row 40, its middle 7 higher.
    EXPECT_EQ(frown.front(), fill(289, 40, 1, 3, B));
    EXPECT_EQ(frown[10], fill(299, 33, 1, 3, B));
}

// Looks at the painted pixels and not at the calls, so it also shows which of two overlapping
// shapes ends up on top.
TEST_F(header_texts, bar_in_the_image) {
    g_board.bar_focus = 1;
    g_board.bar_selection = BAR_EXIT;
    paint_header(&g_board, NOW);
    EXPECT_EQ(pixel(300, 59), 0);  // rule
    EXPECT_EQ(pixel(300, 60), 0);
    EXPECT_EQ(pixel(4, 30), ivhost::grey_of(MG));  // grey outline of the menu button
    EXPECT_EQ(pixel(535, 30), 0);                  // black selection frame, 3 wide
    EXPECT_EQ(pixel(536, 30), 255);                // its white inner line
    EXPECT_EQ(pixel(18, 18), 0);                   // first menu bar
    EXPECT_EQ(pixel(18, 23), 255);                 // gap between the bars
    EXPECT_EQ(pixel(299, 30), 255);                // face is white inside
    EXPECT_EQ(pixel(299, 9), 0);                   // rim at the top of the face
}

}  // namespace
