// What reaches the panel, and when: the update policy.
#include "render_support.h"

#include <algorithm>
#include <string>

#include "render/cell_painter.h"
#include "render/header_painter.h"
#include "render/redraw.h"
#include "ui/texts.h"

using namespace rt;

namespace {

// One fixed time goes to both redraw_all and paint_header, so the expected header is made for the
// same moment as the drawn one.
constexpr int32_t NOW = 2000000;

const char* const k_hint = "OK - open, long OK - flag, up - buttons";

// Matching is by prefix: "PartialUpdate" also counts "PartialUpdateBW", and an operation's name
// alone counts it whatever its arguments.
int count(const lines& l, const std::string& prefix) {
    return static_cast<int>(std::count_if(l.begin(), l.end(), [&](const std::string& s) {
        return s.compare(0, prefix.size(), prefix) == 0;
    }));
}

lines updates() {
    return logged(update_ops());
}

// Sets the cell's flag and appends its index together, as the two belong to each other. The index
// depends on the current cols: (5, 1) on a board 9 wide is 14. Callers list a cell once, since
// nothing here looks for duplicates.
void list_dirty(game_state* gs, int32_t x, int32_t y) {
    const int32_t i = y * gs->cols + x;
    gs->cells[i].dirty = 1;
    gs->dirty_list[gs->dirty_count++] = static_cast<int16_t>(i);
}

// Works on the global game and layout, which outlive a test, so each test rebuilds both in SetUp
// and closes its fonts in TearDown.
class redraw : public ::testing::Test {
  protected:
    void SetUp() override { use(600, 800, 9, 9); }
    void TearDown() override { close_fonts(); }
    // The order matters: fonts are closed before the host that issued them is reset, and the board
    // gets its size before layout_screen measures it. Tests call this again to change board in the
    // middle.
    void use(int w, int h, int32_t cols, int32_t rows) {
        close_fonts();
        start_screen(w, h);
        blank_board(&g_game, cols, rows);
        layout_screen(&g_game);
        ivhost::set_draw_log(true);
        ivhost::clear_draw_log();
    }
    screen_layout* l() { return get_layout(); }
    // The painted lines of one cell alone, as paint_cell gives them.
    lines cell_lines(int32_t x, int32_t y, int32_t highlighted) {
        // Really paints, so the log grows; the size noted here separates the new entries from the
        // older ones. Callers clear the log afterwards, before the redraw under test. As the
        // expectation comes from paint_cell itself, these tests check which cells are painted and
        // in what order, not how a cell looks.
        const size_t from = ivhost::draw_log().size();
        paint_cell(&g_game, x, y, highlighted);
        lines out;
        const auto& log = ivhost::draw_log();
        for (size_t i = from; i < log.size(); ++i) out.push_back(as_line(log[i]));
        return out;
    }
};

TEST_F(redraw, nothing_requested_nothing_done) {
    l()->partial_update_count = 5;
    list_dirty(&g_game, 1, 1);
    // No flag set means no work at all: the listed cell stays listed for a later request and the
    // update counter keeps its value.
    request_redraw(0);
    EXPECT_TRUE(ivhost::draw_log().empty());
    EXPECT_EQ(l()->partial_update_count, 5);
    EXPECT_EQ(g_game.dirty_count, 1);
}

TEST_F(redraw, full_request_lays_out_and_paints_once) {
    // A new board size is taken up by the full redraw.
    blank_board(&g_game, 16, 16);
    l()->partial_update_count = 9;
    // The board was changed without calling layout_screen, so a cell size of 37 shows that the
    // request did the layout. REDRAW_ALL already covers the header, and the extra flag must not
    // paint it a second time.
    request_redraw(REDRAW_ALL | REDRAW_HEADER);
    EXPECT_EQ(l()->cell_size, 37);
    const lines got =
        logged({"ClearScreen", "FillArea", "PartialUpdate", "PartialUpdateBW", "FullUpdateHQ"});
    EXPECT_EQ(count(got, "ClearScreen"), 1);
    EXPECT_EQ(count(got, fill(0, 0, 600, 61, COLOUR_WHITE)), 1) << "one header";
    EXPECT_EQ(count(got, "FullUpdateHQ"), 1);
    // By prefix this rules out both kinds of partial update.
    EXPECT_EQ(count(got, "PartialUpdate"), 0);
    EXPECT_EQ(got.back(), "FullUpdateHQ");
    EXPECT_EQ(l()->partial_update_count, 0);
}

TEST_F(redraw, all_flags_run_cells_then_cursor_then_header) {
    list_dirty(&g_game, 0, 0);
    g_game.prev_x = 3;
    g_game.prev_y = 4;
    g_game.cursor_x = 4;
    g_game.cursor_y = 4;
    // The flags are combined in another order than they run, as their order in the mask means
    // nothing.
    request_redraw(REDRAW_CURSOR | REDRAW_CELLS | REDRAW_HEADER);
    const int c = 65, bx = 7, by = 138;
    // Cell (0, 0) goes out alone. The cursor step from (3, 4) to (4, 4) is one box two cells wide
    // at x 7 + 195 = 202, y 138 + 260 = 398. Three pushes bring the counter to 3.
    EXPECT_EQ(updates(), (lines{call("PartialUpdate", {bx, by, c, c}),
                                call("PartialUpdateBW", {bx + 3 * c, by + 4 * c, 2 * c, c}),
                                call("PartialUpdateBW", {0, 0, 600, 61})}));
    EXPECT_EQ(l()->partial_update_count, 3);
}

TEST_F(redraw, full_redraw_order_and_contents) {
    g_game.cursor_x = 2;
    g_game.cursor_y = 1;
    // Every cell is listed although the redraw is full anyway, to show that it also empties the
    // list and clears every flag.
    for (int32_t i = 0; i < 81; ++i) list_dirty(&g_game, i % 9, i / 9);
    l()->partial_update_count = 20;
    redraw_all(&g_game, NOW);
    std::set<std::string> ops = drawing_ops();
    ops.insert(update_ops().begin(), update_ops().end());
    // logged() returns a copy, so clearing the log further down does not disturb it. Only drawing
    // and update calls are kept, leaving out the opening of fonts.
    const lines all = logged(ops);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front(), "ClearScreen");
    EXPECT_EQ(all.back(), "FullUpdateHQ");

    // After the header: the board frame, every cell row by row, the hint.
    ivhost::clear_draw_log();
    paint_header(&g_game, NOW);
    lines expected = {"ClearScreen"};
    append(&expected, drawn());
    ivhost::clear_draw_log();
    // The frame lies outside the cells: 9 * 65 = 585, plus 2 on either side, is 589, starting 2
    // before the board's corner at (7, 138).
    append(&expected, frame(5, 136, 589, 589, 2, COLOUR_BLACK));
    for (int32_t y = 0; y < 9; ++y) {
        // Only the cell under the cursor, (2, 1), is painted highlighted.
        for (int32_t x = 0; x < 9; ++x) append(&expected, cell_lines(x, y, x == 2 && y == 1));
    }
    append(&expected, {set_font(COLOUR_DARK_GREY), text(0, 739, 600, 24, k_hint)});
    expected.push_back("FullUpdateHQ");
    EXPECT_EQ(all, expected);

    EXPECT_EQ(g_game.dirty_count, 0);
    for (int32_t i = 0; i < 81; ++i) ASSERT_EQ(g_game.cells[i].dirty, 0) << i;
    EXPECT_EQ(l()->partial_update_count, 0);
}

TEST_F(redraw, hint_in_the_language_of_the_moment_and_only_where_there_is_room) {
    set_language(LANG_RUSSIAN);
    redraw_all(&g_game, NOW);
    // The Russian text is already in the log, so the language can be put back before the check;
    // later tests expect the English hint.
    set_language(LANG_ENGLISH);
    EXPECT_EQ(count(logged({"DrawTextRect"}),
                    text(0, 739, 600, 24, "OK - открыть, долгое OK - флаг, вверх - кнопки")),
              1);

    use(600, 800, 24, 32);  // no room under the huge board
    // A hint_y of 0 means that the layout found no place for the hint.
    ASSERT_EQ(l()->hint_y, 0);
    redraw_all(&g_game, NOW);
    for (const auto& c : ivhost::draw_log()) {
        // args[1] is the y of the text box. The header draws text of its own, so only text below
        // the header's height would be a stray hint.
        ASSERT_FALSE(c.op == "DrawTextRect" && c.args[1] > l()->header_h) << as_line(c);
    }
}

TEST_F(redraw, the_hint_belongs_to_the_full_redraw_alone) {
    // 40 of 81 cells is about 49 %, enough for the whole board to be repainted. The single cell
    // listed afterwards takes the partial route, so both ways are covered.
    for (int32_t i = 0; i < 40; ++i) list_dirty(&g_game, i % 9, i / 9);  // > 40 %: full repaint
    g_game.prev_x = 0;
    g_game.cursor_x = 1;
    request_redraw(REDRAW_CELLS | REDRAW_CURSOR | REDRAW_HEADER);
    list_dirty(&g_game, 1, 1);
    request_redraw(REDRAW_CELLS);
    for (const auto& c : ivhost::draw_log()) {
        ASSERT_FALSE(c.op == "DrawTextRect" && c.text == k_hint);
        ASSERT_NE(c.op, "ClearScreen");
    }
}

// One board size with its tipping point, which is 40 % of the cells rounded down: 81 gives 32, 256
// gives 102, 768 gives 307. For 480 it is exactly 192, which still counts as partial.
struct threshold_case {
    int32_t cols, rows;
    int32_t most_partial;  // the most dirty cells still pushed as one partial update
};

class redraw_threshold : public redraw, public ::testing::WithParamInterface<threshold_case> {};

TEST_P(redraw_threshold, forty_percent_of_the_board) {
    const threshold_case& k = GetParam();
    // One cell, the last count that stays partial, the first that does not, and the full board.
    // The screen and board are rebuilt for each, so no dirty flag or counter carries over.
    for (int32_t n : {1, k.most_partial, k.most_partial + 1, k.cols * k.rows}) {
        use(600, 800, k.cols, k.rows);
        // Starting from 4 tells the two outcomes apart: a partial push makes it 5, a full refresh
        // 0.
        l()->partial_update_count = 4;
        for (int32_t i = 0; i < n; ++i) list_dirty(&g_game, i % k.cols, i / k.cols);
        request_redraw(REDRAW_CELLS);
        const lines got = logged({"ClearScreen", "FillArea", "DrawTextRect", "PartialUpdate",
                                  "PartialUpdateBW", "FullUpdateHQ"});
        EXPECT_EQ(g_game.dirty_count, 0);
        EXPECT_EQ(count(got, "ClearScreen"), 0);
        EXPECT_EQ(count(got, fill(0, 0, 600, l()->header_h, COLOUR_WHITE)), 0) << "no header";
        const int c = l()->cell_size;
        if (n <= k.most_partial) {
            // Cells are listed row by row from the top left, so the box is as wide as the board
            // once one row is full. On 9 x 9, 32 cells are 3 full rows and 5 more: 9 cells wide
            // and 4 high, 585 x 260 pixels.
            const int32_t full_rows = n / k.cols, rest = n % k.cols;
            const int h = (full_rows + (rest > 0 ? 1 : 0)) * c;
            const int w = (full_rows > 0 ? k.cols : rest) * c;
            EXPECT_EQ(updates(), (lines{call("PartialUpdate", {l()->board_x, l()->board_y, w, h})}))
                << n << " cells";
            EXPECT_EQ(l()->partial_update_count, 5);
        } else {
            // The whole board repainted, cell by cell, with the cursor on
            // (0, 0), then one full refresh.
            EXPECT_EQ(updates(), (lines{"FullUpdateHQ"})) << n << " cells";
            // An exact total, 413 fills for 9 x 9, so a cell painted twice or left out shows up.
            EXPECT_EQ(count(got, "FillArea "), 5 * k.cols * k.rows + 8);
            EXPECT_EQ(l()->partial_update_count, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(boards, redraw_threshold,
                         ::testing::Values(threshold_case{9, 9, 32}, threshold_case{16, 16, 102},
                                           threshold_case{30, 16, 192},
                                           threshold_case{24, 32, 307}),
                         [](const ::testing::TestParamInfo<threshold_case>& i) {
                             return std::to_string(i.param.cols) + "x" +
                                    std::to_string(i.param.rows);
                         });

// The cells span columns 2 to 6 and rows 1 to 4, so the box is 5 by 4 cells from (137, 203),
// although most cells in it are not painted. The list is in no sorted order, which shows that
// painting follows the list.
TEST_F(redraw, one_box_around_the_listed_cells_painted_in_list_order) {
    g_game.cursor_x = 4;
    g_game.cursor_y = 4;
    const int32_t cells[][2] = {{5, 1}, {2, 3}, {4, 4}, {6, 2}};
    lines expected;
    for (const auto& xy : cells) {
        list_dirty(&g_game, xy[0], xy[1]);
        append(&expected, cell_lines(xy[0], xy[1], xy[0] == 4 && xy[1] == 4));
    }
    // Removes what cell_lines painted while the expectation was built.
    ivhost::clear_draw_log();
    redraw_dirty_cells(&g_game);
    EXPECT_EQ(drawn(), expected);
    const int c = 65;
    EXPECT_EQ(updates(), (lines{call("PartialUpdate", {7 + 2 * c, 138 + 1 * c, 5 * c, 4 * c})}));
    EXPECT_EQ(g_game.dirty_count, 0);
    EXPECT_EQ(g_game.cells[1 * 9 + 5].dirty, 0);
}

// The zeroed board has its cursor on (0, 0), the very cell listed, yet it must look like a cell
// painted without highlight while the bar has the focus.
TEST_F(redraw, dirty_cells_with_the_bar_focused_show_no_cursor) {
    g_game.bar_focus = 1;
    list_dirty(&g_game, 0, 0);
    const lines plain = cell_lines(0, 0, 0);
    ivhost::clear_draw_log();
    redraw_dirty_cells(&g_game);
    EXPECT_EQ(drawn(), plain);
}

TEST_F(redraw, empty_dirty_list_paints_nothing) {
    request_redraw(REDRAW_CELLS);
    EXPECT_TRUE(ivhost::draw_log().empty());
    // Nothing was pushed, so nothing may be counted towards the next full refresh.
    EXPECT_EQ(l()->partial_update_count, 0);
}

TEST_F(redraw, cursor_steps) {
    const int c = 65, bx = 7, by = 138;
    const struct {
        const char* name;
        // The previous cell, the cursor's cell, and the bar's focus.
        int32_t px, py, x, y, focus;
        lines pushed;
    } cases[] = {
        {"right", 3, 4, 4, 4, 0, {call("PartialUpdateBW", {bx + 3 * c, by + 4 * c, 2 * c, c})}},
        {"left", 4, 4, 3, 4, 0, {call("PartialUpdateBW", {bx + 3 * c, by + 4 * c, 2 * c, c})}},
        {"up", 2, 5, 2, 4, 0, {call("PartialUpdateBW", {bx + 2 * c, by + 4 * c, c, 2 * c})}},
        // Cells far apart on one row still share one box.
        {"far along a row", 8, 0, 0, 0, 0, {call("PartialUpdateBW", {bx, by, 9 * c, c})}},
        {"diagonal",
         1,
         1,
         2,
         2,
         0,
         {call("PartialUpdateBW", {bx + c, by + c, c, c}),
          call("PartialUpdateBW", {bx + 2 * c, by + 2 * c, c, c})}},
        // Onto the bar and back: one cell, painted twice, one update.
        {"to bar", 5, 0, 5, 0, 1, {call("PartialUpdateBW", {bx + 5 * c, by, c, c})}},
        {"from bar", 5, 0, 5, 0, 0, {call("PartialUpdateBW", {bx + 5 * c, by, c, c})}},
    };
    for (const auto& k : cases) {
        ivhost::clear_draw_log();
        g_game.prev_x = k.px;
        g_game.prev_y = k.py;
        g_game.cursor_x = k.x;
        g_game.cursor_y = k.y;
        g_game.bar_focus = k.focus;
        // The previous cell is painted first, then the present one. The previous one is
        // highlighted only if the cursor is still on it and the board has the focus, which happens
        // when coming back from the bar.
        lines expected = cell_lines(k.px, k.py, k.focus == 0 && k.px == k.x && k.py == k.y);
        append(&expected, cell_lines(k.x, k.y, k.focus == 0));
        ivhost::clear_draw_log();
        redraw_cursor(&g_game);
        EXPECT_EQ(drawn(), expected) << k.name;
        EXPECT_EQ(updates(), k.pushed) << k.name;
    }
}

TEST_F(redraw, header_strip_goes_out_black_and_white) {
    g_game.timer = 1;
    redraw_header(&g_game, NOW);
    const lines got = updates();
    EXPECT_EQ(got, (lines{call("PartialUpdateBW", {0, 0, 600, 61})}));
    EXPECT_EQ(count(drawn(), fill(0, 0, 600, 61, COLOUR_WHITE)), 1);
}

TEST_F(redraw, every_28th_update_is_a_full_refresh) {
    redraw_all(&g_game, NOW);
    ivhost::clear_draw_log();
    // The second round shows that the count starts again from zero after a full refresh.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 27; ++i) {
            // Alternates between the two kinds of partial update; both feed the one counter.
            screen_update(10, 10, 5, 5, i % 2);
            ASSERT_EQ(l()->partial_update_count, i);
        }
        const lines before = updates();
        // The log is kept across rounds: 27 entries in the first, then 27 * 2 + 1 = 55. If the
        // 28th call pushed a partial update besides the full refresh, there would be 56.
        ASSERT_EQ(before.size(), 27u * (round + 1) + round);
        EXPECT_EQ(count(before, "FullUpdateHQ"), round);
        screen_update(10, 10, 5, 5, 1);
        EXPECT_EQ(updates().back(), "FullUpdateHQ");
        EXPECT_EQ(l()->partial_update_count, 0);
    }
    // Every kind of push counts: the clock's header updates alone get there too.
    ivhost::clear_draw_log();
    // 28 header redraws give 27 black and white updates, and the last becomes the full refresh.
    for (int tick = 0; tick < 28; ++tick) redraw_header(&g_game, NOW + 5 * tick);
    const lines got = updates();
    EXPECT_EQ(count(got, "PartialUpdateBW"), 27);
    EXPECT_EQ(got.back(), "FullUpdateHQ");
}

TEST_F(redraw, updates_are_clipped_to_the_screen) {
    // A box at x -5, 20 wide, keeps its 15 columns from 0 on. One at -20 ends just at the edge and
    // leaves nothing. In the last case x + w is beyond the largest 32-bit int, and still nothing
    // may be pushed.
    const struct {
        int x, y, w, h, bw;
        std::string pushed;  // empty: nothing pushed, nothing counted
    } cases[] = {
        {-5, 0, 20, 10, 1, call("PartialUpdateBW", {0, 0, 15, 10})},
        {10, -7, 20, 10, 0, call("PartialUpdate", {10, 0, 20, 3})},
        {590, 790, 20, 20, 0, call("PartialUpdate", {590, 790, 10, 10})},
        {-10, -10, 700, 900, 1, call("PartialUpdateBW", {0, 0, 600, 800})},
        {0, 0, 600, 800, 0, call("PartialUpdate", {0, 0, 600, 800})},
        {599, 799, 1, 1, 0, call("PartialUpdate", {599, 799, 1, 1})},
        {10, 10, 0, 10, 0, ""},
        {10, 10, 10, 0, 1, ""},
        {10, 10, -4, 10, 0, ""},
        {-20, 10, 20, 10, 0, ""},
        {-30, 10, 20, 10, 0, ""},
        {600, 10, 20, 10, 0, ""},
        {10, 800, 20, 10, 1, ""},
        {5000, 5000, 20, 20, 1, ""},
        {2147483000, 10, 2000, 10, 0, ""},
    };
    for (const auto& k : cases) {
        ivhost::clear_draw_log();
        // Begins above zero, so a call that pushes nothing can be seen to leave the counter alone
        // instead of resetting it.
        l()->partial_update_count = 3;
        screen_update(k.x, k.y, k.w, k.h, k.bw);
        const std::string where = std::to_string(k.x) + "," + std::to_string(k.y) + " " +
                                  std::to_string(k.w) + "x" + std::to_string(k.h);
        if (k.pushed.empty()) {
            EXPECT_TRUE(updates().empty()) << where;
            EXPECT_EQ(l()->partial_update_count, 3) << where;
        } else {
            EXPECT_EQ(updates(), (lines{k.pushed})) << where;
            EXPECT_EQ(l()->partial_update_count, 4) << where;
        }
    }
}

TEST_F(redraw, the_panel_shows_what_was_pushed) {
    redraw_all(&g_game, NOW);
    // The board frame, a closed cell's light edge and its grey face, on the panel.
    EXPECT_EQ(ivhost::panel()[136 * 600 + 300], 0);
    EXPECT_EQ(ivhost::pushed()[138 * 600 + 7], 0);     // the cursor on cell (0, 0)
    // x 72 is 7 + 65, the first column of the second cell; buffers are indexed as y * 600 + x.
    EXPECT_EQ(ivhost::pushed()[138 * 600 + 72], 255);  // cell (1, 0)'s light edge
    EXPECT_EQ(ivhost::pushed()[170 * 600 + 40], ivhost::grey_of(COLOUR_LIGHT_GREY));
    // A change that is painted but not pushed stays off the panel.
    g_game.cells[0].state = CELL_OPEN;
    paint_cell(&g_game, 0, 0, 0);
    EXPECT_EQ(ivhost::pushed()[170 * 600 + 40], ivhost::grey_of(COLOUR_LIGHT_GREY));
    list_dirty(&g_game, 0, 0);
    redraw_dirty_cells(&g_game);
    EXPECT_EQ(ivhost::pushed()[170 * 600 + 40], 255);
}

}  // namespace
