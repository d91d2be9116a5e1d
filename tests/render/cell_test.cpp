// Every look of a cell, at the smallest, a middle and the largest size.
#include "render_support.h"

#include <string>

#include "render/cell_painter.h"

using namespace rt;

namespace {

// One board shared by the whole suite. SetUp() blanks it before each test, so a state, mine or
// loss mark set by one test does not reach the next.
game_state g_board;

constexpr int B = COLOUR_BLACK;
constexpr int W = COLOUR_WHITE;
constexpr int LG = COLOUR_LIGHT_GREY;
constexpr int MG = COLOUR_MID_GREY;
constexpr int DG = COLOUR_DARK_GREY;

// Each test sets fields of a cell, calls paint_cell() and compares the logged draw calls with a
// list built by hand. The lists are compared in order, so a painter that draws the same shapes in
// another sequence fails too. Pixels are read as well where one call covers another.
class cells : public ::testing::Test {
  protected:
    void SetUp() override {
        start_screen(600, 800);
        blank_board(&g_board, 9, 9);
        ivhost::set_draw_log(true);
    }
    void TearDown() override { close_fonts(); }

    // Cell (0, 0) of a board at the screen's corner, with a cell font.
    void use_size(int c) {
        // Only the layout and the log change here: the cell keeps the state of an earlier pass,
        // and so does the image. A test that loops over sizes has to set or reset the cell's
        // fields itself.
        screen_layout* l = get_layout();
        l->cell_size = c;
        l->board_x = 0;
        l->board_y = 0;
        // A failed ASSERT returns from this helper only, so the calling test goes on, with a log
        // that was not cleared.
        ASSERT_EQ(open_font_slot(&l->cell_font, 3 * c / 5, 1), 1);
        // Drops whatever was logged so far, so that drawn() begins with the first call of the next
        // paint_cell().
        ivhost::clear_draw_log();
    }
    board_cell* cell(int x = 0, int y = 0) { return cell_at(&g_board, x, y); }
};

// Five calls: the grey body, white top and left edges, then dark bottom and right ones. At c = 30
// with a bevel of 2 the dark edges start at 28.
lines raised(int c, int bevel) {
    return {fill(0, 0, c, c, LG), fill(0, 0, c, bevel, W), fill(0, 0, bevel, c, W),
            fill(0, c - bevel, c, bevel, DG), fill(c - bevel, 0, bevel, c, DG)};
}
lines opened(int c) {
    return {fill(0, 0, c, c, W), rect(0, 0, c, c, LG)};
}

TEST_F(cells, closed_cell_bevel) {
    // The bevel is c / 12 held between 1 and 3: 8 / 12 = 0 gives 1, 30 / 12 = 2 stays, 72 / 12 = 6
    // gives 3.
    const struct { int c, bevel; } cases[] = {{8, 1}, {12, 1}, {24, 2}, {30, 2}, {36, 3}, {72, 3}};
    for (const auto& k : cases) {
        use_size(k.c);
        paint_cell(&g_board, 0, 0, 0);
        EXPECT_EQ(drawn(), raised(k.c, k.bevel)) << "c " << k.c;
    }
    // The dark edges go on last: the top-right and bottom-left corners are dark.
    EXPECT_EQ(pixel(71, 0), ivhost::grey_of(DG));
    // These coordinates belong to the last size of the table, 72, whose image is still on the
    // screen; another last row would need other pixels.
    EXPECT_EQ(pixel(0, 71), ivhost::grey_of(DG));
    EXPECT_EQ(pixel(0, 0), 255);
    EXPECT_EQ(pixel(36, 36), ivhost::grey_of(LG));
}

TEST_F(cells, any_state_but_open_is_raised) {
    use_size(30);
    // A number written straight into the field. The exact comparison also shows that no flag or
    // question mark is added to the raised square.
    cell()->state = 7;
    paint_cell(&g_board, 0, 0, 0);
    EXPECT_EQ(drawn(), raised(30, 2));
}

// Rows of the pennant by the closed form: above C the slanted edge from C
// to the pole's top, from C on the edge from C down to B.
lines pennant(int c) {
    // At c = 30: p = 3, pole_x = 18, top = 5, bottom = 24, h = 19, by = 14, cx = 5 and cy = 9.
    const int p = c / 10;
    const int pole_x = c / 2 + p, top = c / 6, bottom = c - c / 5, h = bottom - top;
    const int by = top + h / 2, cx = c / 6, cy = top + h / 4;
    lines out;
    for (int row = top; row < by; ++row) {
        // The divisions truncate toward zero, and the expected pixels depend on it. At c = 30, row
        // 6 gives 5 + (-3 * 13) / -4 = 5 + 9 = 14, and row 12 gives 18 + 26 / -5 = 18 - 5 = 13,
        // where rounding down would give 12. When cy equals top the first branch is not taken, so
        // its divisor is never zero.
        const int left = row < cy ? cx + ((row - cy) * (pole_x - cx)) / (top - cy)
                                  : pole_x + ((row - by) * (cx - pole_x)) / (cy - by);
        out.push_back(fill(left, row, pole_x - left + 1, 1, B));
    }
    return out;
}

TEST_F(cells, flag_worked_sizes) {
    // The rows for 30 and 8 are written out rather than taken from pennant(), so they check the
    // painter independently of the formula that the test of every size relies on.
    const struct {
        int c;
        int bevel;
        lines pole_and_base;
        lines rows;
    } cases[] = {
        {30,
         2,
         {fill(18, 5, 3, 19, B), fill(6, 24, 18, 4, B)},
         {fill(18, 5, 1, 1, B), fill(14, 6, 5, 1, B), fill(11, 7, 8, 1, B), fill(8, 8, 11, 1, B),
          fill(5, 9, 14, 1, B), fill(8, 10, 11, 1, B), fill(11, 11, 8, 1, B), fill(13, 12, 6, 1, B),
          fill(16, 13, 3, 1, B)}},
        // Below 10 pixels the pole is one pixel wide on the middle column;
        // the base keeps to the cell's last row.
        {8,
         1,
         {fill(4, 1, 1, 6, B), fill(1, 7, 4, 1, B)},
         {fill(4, 1, 1, 1, B), fill(1, 2, 4, 1, B), fill(3, 3, 2, 1, B)}},
        // Pole 7 wide, base 8 high.
        {72, 3, {fill(43, 12, 7, 46, B), fill(14, 58, 43, 8, B)}, pennant(72)},
    };
    for (const auto& k : cases) {
        use_size(k.c);
        cell()->state = CELL_FLAG;
        paint_cell(&g_board, 0, 0, 0);
        lines expected = raised(k.c, k.bevel);
        append(&expected, k.pole_and_base);
        append(&expected, k.rows);
        EXPECT_EQ(drawn(), expected) << "c " << k.c;
    }
}

TEST_F(cells, pennant_rows_for_every_size) {
    for (int c = 8; c <= 72; ++c) {
        use_size(c);
        cell()->state = CELL_FLAG;
        paint_cell(&g_board, 0, 0, 0);
        lines got = drawn();
        // Seven calls come before the pennant: five for the raised square, one for the pole and
        // one for the base. Without this check the erase below could run past the end of a shorter
        // list.
        ASSERT_GE(got.size(), 7u);
        got.erase(got.begin(), got.begin() + 7);
        EXPECT_EQ(got, pennant(c)) << "c " << c;
    }
}

// A cell repainted alone is pushed as its own square, so what it draws must
// stay inside it, at every size: the calls' rectangles, and the pixels
// around the square on a black and on a white screen.
TEST_F(cells, every_look_stays_inside_its_square) {
    struct look {
        const char* name;
        uint8_t state, mine, adjacent, loss;
        int highlighted;
    };
    const look looks[] = {
        {"closed", CELL_CLOSED, 0, 0, LOSS_NONE, 0},
        {"flag", CELL_FLAG, 0, 0, LOSS_NONE, 0},
        {"flag under the cursor", CELL_FLAG, 0, 0, LOSS_NONE, 1},
        {"question", CELL_QUESTION, 0, 0, LOSS_NONE, 0},
        {"digit", CELL_OPEN, 0, 8, LOSS_NONE, 0},
        {"empty", CELL_OPEN, 0, 0, LOSS_NONE, 1},
        {"mine", CELL_OPEN, 1, 0, LOSS_NONE, 0},
        {"exploded", CELL_OPEN, 1, 0, LOSS_EXPLODED, 0},
        {"wrong flag", CELL_OPEN, 0, 0, LOSS_WRONG_FLAG, 1},
    };
    for (int c = 8; c <= 72; ++c) {
        for (const look& k : looks) {
            for (int background : {B, W}) {
                use_size(c);
                // Cell (1, 1): its square is (c, c) to (2c - 1, 2c - 1).
                board_cell* b = cell(1, 1);
                b->state = k.state;
                b->mine = k.mine;
                b->adjacent = k.adjacent;
                b->loss = k.loss;
                FillArea(0, 0, 3 * c, 3 * c, background);
                ivhost::clear_draw_log();
                paint_cell(&g_board, 1, 1, k.highlighted);
                for (const ivhost::draw_call& d : ivhost::draw_log()) {
                    if (d.op == "FillArea" || d.op == "DrawRect" || d.op == "DrawTextRect") {
                        ASSERT_GE(d.args.size(), 4u);
                        EXPECT_TRUE(d.args[0] >= c && d.args[1] >= c &&
                                    d.args[0] + d.args[2] <= 2 * c &&
                                    d.args[1] + d.args[3] <= 2 * c)
                            << k.name << " at " << c << ": " << as_line(d);
                    } else if (d.op == "DrawLine") {
                        ASSERT_GE(d.args.size(), 4u);
                        for (int v : {d.args[0], d.args[1], d.args[2], d.args[3]})
                            EXPECT_TRUE(v >= c && v < 2 * c)
                                << k.name << " at " << c << ": " << as_line(d);
                    }
                }
                // Read straight from the image: this loop is most of the
                // test's time, under the ARM emulator above all.
                const uint8_t want = ivhost::grey_of(background);
                const uint8_t* image = ivhost::image();
                const int w = ivhost::width();
                int outside = 0;
                for (int y = 0; y < 3 * c; ++y)
                    for (int x = 0; x < 3 * c; ++x) {
                        const bool inside = x >= c && x < 2 * c && y >= c && y < 2 * c;
                        if (!inside && image[y * w + x] != want) ++outside;
                    }
                EXPECT_EQ(outside, 0) << k.name << " at " << c << " on " << background;
                *b = board_cell{};
            }
        }
    }
}

TEST_F(cells, question_mark_and_digits_are_black_text_over_the_square) {
    const int sizes[] = {8, 30, 72};
    for (int c : sizes) {
        use_size(c);
        cell()->state = CELL_QUESTION;
        paint_cell(&g_board, 0, 0, 0);
        // The bevel again as c / 12 held between 1 and 3, giving 1, 2 and 3 for the three sizes.
        lines expected = raised(c, c / 12 < 1 ? 1 : (c / 12 > 3 ? 3 : c / 12));
        append(&expected, {set_font(B), text(0, 0, c, c, "?")});
        EXPECT_EQ(drawn(), expected) << "c " << c;

        cell()->state = CELL_OPEN;
        for (int d = 1; d <= 8; ++d) {
            // The digits share one size and so do not pass through use_size(); without this the
            // log would still hold the previous paint.
            ivhost::clear_draw_log();
            cell()->adjacent = static_cast<uint8_t>(d);
            paint_cell(&g_board, 0, 0, 0);
            expected = opened(c);
            append(&expected, {set_font(B), text(0, 0, c, c, std::to_string(d))});
            EXPECT_EQ(drawn(), expected) << "c " << c << " digit " << d;
        }
        // use_size() leaves the cell alone, so the last digit, 8, is taken off before the next
        // size.
        cell()->adjacent = 0;
        cell()->state = CELL_CLOSED;
    }
}

TEST_F(cells, without_a_cell_font_only_the_text_is_missing) {
    use_size(30);
    CloseFont(get_layout()->cell_font.handle);
    // The null handle is the case under test, and it also leaves no closed font in the slot for
    // TearDown() to find.
    get_layout()->cell_font.handle = nullptr;
    cell()->state = CELL_QUESTION;
    paint_cell(&g_board, 0, 0, 1);
    // Neither set_font nor text is expected, but the cursor frame still is: 3 black pixels, then a
    // white line around the remaining 30 - 2 * 3 = 24.
    lines expected = raised(30, 2);
    append(&expected, frame(0, 0, 30, 30, 3, B));
    append(&expected, frame(3, 3, 24, 24, 1, W));
    EXPECT_EQ(drawn(), expected);
}

TEST_F(cells, open_cell_looks) {
    struct look {
        const char* name;
        uint8_t mine, adjacent, loss;
    };
    // The mine and the wrong flag also carry a neighbour count, to show that no digit is drawn
    // with either.
    const look looks[] = {
        {"empty", 0, 0, LOSS_NONE},
        {"mine", 1, 2, LOSS_NONE},
        {"exploded", 1, 0, LOSS_EXPLODED},
        {"wrong flag", 0, 3, LOSS_WRONG_FLAG},
    };
    for (int c : {8, 20, 21, 30, 72}) {
        for (const look& k : looks) {
            use_size(c);
            cell()->state = CELL_OPEN;
            cell()->mine = k.mine;
            cell()->adjacent = k.adjacent;
            cell()->loss = k.loss;
            paint_cell(&g_board, 0, 0, 0);
            lines expected = opened(c);
            if (k.loss == LOSS_EXPLODED) {
                // Inset by one pixel, so the grey outline from opened() stays visible around the
                // black.
                expected.push_back(fill(1, 1, c - 2, c - 2, B));
                append(&expected, mine(0, 0, c, W));
            } else if (k.loss == LOSS_WRONG_FLAG) {
                append(&expected, mine(0, 0, c, MG));
                // The cross is thickened by shifting both diagonals right one pixel at a time. At
                // 30, m = 6 with 3 strokes; at 8, m = 1 and 8 / 10 = 0 is raised to 1 stroke.
                const int m = c / 5, strokes = c / 10 < 1 ? 1 : c / 10;
                for (int i = 0; i < strokes; ++i) {
                    expected.push_back(line(m + i, m, c - m + i, c - m, B));
                    expected.push_back(line(c - m + i, m, m + i, c - m, B));
                }
            } else if (k.mine == 1) {
                append(&expected, mine(0, 0, c, B));
            }
            EXPECT_EQ(drawn(), expected) << k.name << " at " << c;
        }
    }
}

TEST_F(cells, worked_open_looks_at_30) {
    use_size(30);
    cell()->state = CELL_OPEN;
    cell()->mine = 1;
    cell()->loss = LOSS_EXPLODED;
    paint_cell(&g_board, 0, 0, 0);
    lines got = drawn();
    // Two calls for the open square, one for the black fill, 17 rows for a body of radius 8 (2 * 8
    // + 1), and two after them, the last a bar 2 wide and 25 high.
    ASSERT_EQ(got.size(), 2u + 1u + 17u + 2u);
    EXPECT_EQ(got[2], fill(1, 1, 28, 28, B));
    EXPECT_EQ(got[3], fill(15, 7, 1, 1, W));  // white body of radius 8, no glint
    EXPECT_EQ(got.back(), fill(14, 3, 2, 25, W));

    ivhost::clear_draw_log();
    cell()->mine = 0;
    cell()->loss = LOSS_WRONG_FLAG;
    paint_cell(&g_board, 0, 0, 0);
    got = drawn();
    const lines cross = {line(6, 6, 24, 24, B), line(24, 6, 6, 24, B), line(7, 6, 25, 24, B),
                         line(25, 6, 7, 24, B), line(8, 6, 26, 24, B), line(26, 6, 8, 24, B)};
    // Makes sure there is at least one call before the cross, since the last check reads the
    // seventh from the end.
    ASSERT_GT(got.size(), cross.size());
    EXPECT_EQ(lines(got.end() - 6, got.end()), cross);
    EXPECT_EQ(got[got.size() - 7], fill(14, 3, 2, 25, MG));  // no glint on grey
}

TEST_F(cells, cursor_frame_goes_over_every_look) {
    // The frame's width is c / 10 held between 2 and 4: 19 / 10 = 1 gives 2, 30 gives 3, 72 / 10 =
    // 7 gives 4.
    const struct { int c, w; } cases[] = {{8, 2}, {19, 2}, {30, 3}, {40, 4}, {72, 4}};
    for (const auto& k : cases) {
        for (uint8_t state : {CELL_CLOSED, CELL_OPEN, CELL_FLAG}) {
            use_size(k.c);
            cell()->state = state;
            paint_cell(&g_board, 0, 0, 0);
            // The plain paint serves as the expected start of the highlighted one, so this test
            // checks only what the cursor adds and that it comes last.
            lines expected = drawn();
            ivhost::clear_draw_log();
            paint_cell(&g_board, 0, 0, 1);
            append(&expected, frame(0, 0, k.c, k.c, k.w, B));
            append(&expected, frame(k.w, k.w, k.c - 2 * k.w, k.c - 2 * k.w, 1, W));
            EXPECT_EQ(drawn(), expected) << "c " << k.c << " state " << int(state);
        }
    }
    // The last one, at 72 pixels, in the image: the black edge is 4 wide.
    EXPECT_EQ(pixel(2, 15), 0);
    EXPECT_EQ(pixel(68, 15), 0);
    // The first pixel inside the black edge, on the white line that separates the frame from the
    // look beneath.
    EXPECT_EQ(pixel(4, 15), 255);
}

TEST_F(cells, square_follows_board_origin_and_cell_size) {
    // No cell font is opened here: the cell is closed, and a closed cell draws no text.
    screen_layout* l = get_layout();
    l->cell_size = 65;
    l->board_x = 7;
    l->board_y = 138;
    ivhost::clear_draw_log();
    paint_cell(&g_board, 3, 2, 0);
    // Column 3, row 2: px = 7 + 195 = 202 and py = 138 + 130 = 268.
    const int px = 7 + 3 * 65, py = 138 + 2 * 65;
    EXPECT_EQ(drawn(),
              (lines{fill(px, py, 65, 65, LG), fill(px, py, 65, 3, W), fill(px, py, 3, 65, W),
                     fill(px, py + 62, 65, 3, DG), fill(px + 62, py, 3, 65, DG)}));
    // Only this cell's square is touched.
    EXPECT_EQ(pixel(px - 1, py), 255);
    // One step past the right edge; the square's own last pixel is at px + 64, checked next.
    EXPECT_EQ(pixel(px + 65, py + 64), 255);
    EXPECT_EQ(pixel(px + 64, py + 64), ivhost::grey_of(DG));
}

TEST_F(cells, loss_marks_count_only_on_open_cells) {
    use_size(30);
    cell()->state = CELL_CLOSED;
    // Both fields that choose an open look are set, yet only the raised square may appear. The
    // painter has to go by the state first, or a closed cell would give its mine away.
    cell()->loss = LOSS_EXPLODED;
    cell()->mine = 1;
    paint_cell(&g_board, 0, 0, 0);
    EXPECT_EQ(drawn(), raised(30, 2));
}

}  // namespace
