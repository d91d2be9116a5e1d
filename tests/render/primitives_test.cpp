// The five primitives, checked against the fills they must make.
#include "render_support.h"

#include "render/primitives.h"

using namespace rt;

namespace {

// Each test starts on a fresh 600 x 800 screen with an empty log, so drawn() returns only the
// calls the test itself caused.
class primitives : public ::testing::Test {
  protected:
    void SetUp() override {
        start_screen(600, 800);
        ivhost::set_draw_log(true);
        // Clearing comes after the screen start and the switch to logging, so nothing left from
        // the set-up can appear in an exact comparison.
        ivhost::clear_draw_log();
    }
};

// Whole logs are compared in order, so the rows must come from top to bottom and no extra fill is
// tolerated.
TEST_F(primitives, disc_rows) {
    const struct {
        int r;
        lines expected;
    } cases[] = {
        // A radius of 0 or less is the small plus of radius 1.
        {0, {fill(10, 19, 1, 1, 0), fill(9, 20, 3, 1, 0), fill(10, 21, 1, 1, 0)}},
        {-5, {fill(10, 19, 1, 1, 0), fill(9, 20, 3, 1, 0), fill(10, 21, 1, 1, 0)}},
        {1, {fill(10, 19, 1, 1, 0), fill(9, 20, 3, 1, 0), fill(10, 21, 1, 1, 0)}},
        {3,
         {fill(10, 17, 1, 1, 0), fill(8, 18, 5, 1, 0), fill(8, 19, 5, 1, 0), fill(7, 20, 7, 1, 0),
          fill(8, 21, 5, 1, 0), fill(8, 22, 5, 1, 0), fill(10, 23, 1, 1, 0)}},
    };
    for (const auto& c : cases) {
        // drawn() reads the entire log without emptying it; without this clear the rows of earlier
        // cases would pile up in front of the present one.
        ivhost::clear_draw_log();
        fill_disc(10, 20, c.r, COLOUR_BLACK);
        EXPECT_EQ(drawn(), c.expected) << "r " << c.r;
    }
}

TEST_F(primitives, disc_of_the_largest_face_has_exact_square_root_rows) {
    fill_disc(100, 100, 40, COLOUR_MID_GREY);
    const lines got = drawn();
    // The radius gives 2 * 40 + 1 = 81 rows, and the assertion stops the test before got is
    // indexed out of range. Index k is the row at y = 60 + k.
    ASSERT_EQ(got.size(), 81u);
    // Rows 0 and 80 are single pixels; the middle row is 81 wide; row i
    // from the middle spans the greatest f with f * f <= 1600 - i * i.
    EXPECT_EQ(got[0], fill(100, 60, 1, 1, COLOUR_MID_GREY));
    EXPECT_EQ(got[40], fill(60, 100, 81, 1, COLOUR_MID_GREY));
    EXPECT_EQ(got[80], fill(100, 140, 1, 1, COLOUR_MID_GREY));
    // 1600 - 39 * 39 = 79 -> 8; 1600 - 24 * 24 = 1024 -> 32 exactly.
    EXPECT_EQ(got[1], fill(92, 61, 17, 1, COLOUR_MID_GREY));
    // Index 16 lies 24 rows above the centre, at y 76. Half-width 32 gives x = 100 - 32 = 68 and
    // width 2 * 32 + 1 = 65; a root one too small would give 69 and 63.
    EXPECT_EQ(got[16], fill(68, 76, 65, 1, COLOUR_MID_GREY));
}

TEST_F(primitives, frame_is_four_strips_inside_the_rectangle) {
    // The lower strip starts at 6 + 10 - 3 = 13 and the right one at 5 + 20 - 3 = 22. The side
    // strips run the full height, so the corners are filled twice.
    draw_frame(5, 6, 20, 10, 3, COLOUR_DARK_GREY);
    EXPECT_EQ(drawn(),
              (lines{fill(5, 6, 20, 3, COLOUR_DARK_GREY), fill(5, 13, 20, 3, COLOUR_DARK_GREY),
                     fill(5, 6, 3, 10, COLOUR_DARK_GREY), fill(22, 6, 3, 10, COLOUR_DARK_GREY)}));
    // Nothing outside the rectangle, the strips inside it, the middle untouched.
    EXPECT_EQ(pixel(4, 6), 255);
    // (25, 15) is one column past the right edge, while (24, 15) below is the last pixel inside: 5
    // + 20 - 1 and 6 + 10 - 1.
    EXPECT_EQ(pixel(25, 15), 255);
    EXPECT_EQ(pixel(5, 6), ivhost::grey_of(COLOUR_DARK_GREY));
    EXPECT_EQ(pixel(24, 15), ivhost::grey_of(COLOUR_DARK_GREY));
    // The first pixel past the top and left strips, at 5 + 3 and 6 + 3, still has the blank
    // screen's 255.
    EXPECT_EQ(pixel(8, 9), 255);
}

TEST_F(primitives, frame_with_nothing_to_draw) {
    // Each case is width, height and thickness, with one of them zero or negative. The log is not
    // cleared between cases, so a single call from any of them fails the check at the end.
    const int cases[][3] = {{0, 10, 2},  {10, 0, 2},  {10, 10, 0},
                            {-1, 10, 2}, {10, -3, 2}, {10, 10, -1}};
    for (const auto& c : cases) {
        draw_frame(5, 5, c[0], c[1], c[2], COLOUR_BLACK);
    }
    EXPECT_TRUE(ivhost::draw_log().empty());
}

TEST_F(primitives, centred_text_needs_a_font_and_a_box) {
    font_slot slot = {nullptr, 0};
    ASSERT_EQ(open_font_slot(&slot, 20, 1), 1);
    // The empty checks below look at the whole log, not only at drawing calls, so anything logged
    // while opening the font has to go first.
    ivhost::clear_draw_log();
    const struct {
        inkview_font* font;
        int w, h;
    } empty_cases[] = {{nullptr, 50, 20},
                       {slot.handle, 0, 20},
                       {slot.handle, 50, 0},
                       {slot.handle, -4, 20},
                       {slot.handle, 50, -1}};
    // Not even SetFont may be logged when the font is null or a side of the box is not positive.
    for (const auto& c : empty_cases) draw_text_centered(c.font, 3, 4, c.w, c.h, "42", 0);
    EXPECT_TRUE(ivhost::draw_log().empty());

    draw_text_centered(slot.handle, 3, 4, 50, 20, "42", COLOUR_DARK_GREY);
    // The font has to be set before the text is drawn, and the comparison holds that order.
    EXPECT_EQ(drawn(), (lines{set_font(COLOUR_DARK_GREY), text(3, 4, 50, 20, "42")}));
    CloseFont(slot.handle);
}

// Worked for s 30: radius 7 * 30 / 24 = 8, spike thickness 30 / 12 = 2, reach 8 + 2 * 2 = 12. From
// the centre at 15 the spikes run from 3 to 27, which is 25 pixels, and the glint starts at 15 - 8
// / 2 = 11 with side 8 / 3 = 2.
TEST_F(primitives, mine_worked_sizes) {
    const struct {
        int s;
        int colour;
        lines bars_and_glint;  // what follows the body
        int r;
    } cases[] = {
        {30,
         COLOUR_BLACK,
         {fill(3, 14, 25, 2, 0), fill(14, 3, 2, 25, 0), fill(11, 11, 2, 2, COLOUR_WHITE)},
         8},
        // Radius 5: no glint even in black; 6: a glint.
        {20, COLOUR_BLACK, {fill(3, 10, 15, 1, 0), fill(10, 3, 1, 15, 0)}, 5},
        {21,
         COLOUR_BLACK,
         {fill(2, 10, 17, 1, 0), fill(10, 2, 1, 17, 0), fill(7, 7, 2, 2, COLOUR_WHITE)},
         6},
        {65,
         COLOUR_BLACK,
         {fill(4, 30, 57, 5, 0), fill(30, 4, 5, 57, 0), fill(23, 23, 6, 6, COLOUR_WHITE)},
         18},
        {72,
         COLOUR_BLACK,
         {fill(3, 33, 67, 6, 0), fill(33, 3, 6, 67, 0), fill(26, 26, 7, 7, COLOUR_WHITE)},
         21},
        // Other colours never get the glint.
        {30, COLOUR_WHITE, {fill(3, 14, 25, 2, COLOUR_WHITE), fill(14, 3, 2, 25, COLOUR_WHITE)}, 8},
        {72,
         COLOUR_MID_GREY,
         {fill(3, 33, 67, 6, COLOUR_MID_GREY), fill(33, 3, 6, 67, COLOUR_MID_GREY)},
         21},
        // The smallest cell: radius raised to 2, spikes of 1 pixel, cut at
        // the square's far sides to 8 long.
        {8, COLOUR_BLACK, {fill(0, 4, 8, 1, 0), fill(4, 0, 1, 8, 0)}, 2},
        // 9: the spikes, 9 long, just fill the square.
        {9, COLOUR_BLACK, {fill(0, 4, 9, 1, 0), fill(4, 0, 1, 9, 0)}, 2},
    };
    for (const auto& c : cases) {
        ivhost::clear_draw_log();
        draw_mine(0, 0, c.s, c.colour);
        // The square sits at (0, 0), so its centre is s / 2 both ways. The body comes first, then
        // the spikes, then the glint, which would be painted over if it came earlier.
        lines expected = disc(c.s / 2, c.s / 2, c.r, c.colour);
        append(&expected, c.bars_and_glint);
        EXPECT_EQ(drawn(), expected) << "s " << c.s << " colour " << c.colour;
    }
}

TEST_F(primitives, mine_moves_with_its_square) {
    draw_mine(100, 200, 30, COLOUR_BLACK);
    const lines got = drawn();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), fill(111, 211, 2, 2, COLOUR_WHITE));
    // The log ends with the horizontal spike, the vertical spike and the glint, so the third from
    // the end is the horizontal one, moved from (3, 14) to (103, 214).
    EXPECT_EQ(got[got.size() - 3], fill(103, 214, 25, 2, 0));
}

// Each row is c - c * i * i / (n * n) in integers. For n 5, c 3, i 4 that is 3 - 48 / 25 = 2.
TEST_F(primitives, parabola_rows_truncate_toward_zero) {
    const struct {
        int n, c, t;
        std::vector<int> rows;  // of columns -n..n
        int width;
    } cases[] = {
        {5, 3, 1, {0, 2, 2, 3, 3, 3, 3, 3, 2, 2, 0}, 11},
        // -48 / 25 is -1, so the second column is at -3 + 1 = -2.
        {5, -3, 1, {0, -2, -2, -3, -3, -3, -3, -3, -2, -2, 0}, 11},
        // Half-widths below 2 are drawn as 2.
        {1, 4, 1, {0, 3, 4, 3, 0}, 5},
        {0, 4, 1, {0, 3, 4, 3, 0}, 5},
    };
    for (const auto& c : cases) {
        ivhost::clear_draw_log();
        draw_parabola(0, 0, c.n, c.c, c.t);
        lines expected;
        // The half-width comes from the expected rows and not from c.n, because 0 and 1 are
        // widened to 2 and still make five columns.
        const int n = static_cast<int>(c.rows.size()) / 2;
        for (int i = -n; i <= n; ++i) expected.push_back(fill(i, c.rows[i + n], 1, 1, 0));
        EXPECT_EQ(drawn(), expected) << "n " << c.n << " c " << c.c;
    }
}

TEST_F(primitives, parabola_thickness_and_colour) {
    draw_parabola(299, 34, 10, 7, 3);
    const lines got = drawn();
    ASSERT_EQ(got.size(), 21u);
    // The ends are at 299 - 10 and 299 + 10 on the base row 34, and the middle is at 34 + 7 = 41.
    // The thickness is the height of each fill, growing downwards from the curve.
    EXPECT_EQ(got[0], fill(289, 34, 1, 3, COLOUR_BLACK));
    EXPECT_EQ(got[10], fill(299, 41, 1, 3, COLOUR_BLACK));
    EXPECT_EQ(got[20], fill(309, 34, 1, 3, COLOUR_BLACK));
    ivhost::clear_draw_log();
    // A thickness below 1 is 1.
    draw_parabola(0, 0, 2, 2, 0);
    EXPECT_EQ(drawn()[0], fill(-2, 0, 1, 1, COLOUR_BLACK));
}

}  // namespace
