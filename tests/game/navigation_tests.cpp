// The cursor over the board and the selection in the header's button bar,
// with the redraw flags each move returns.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/game_state.h"
#include "game_test_support.h"

namespace {

constexpr int32_t C = REDRAW_CURSOR;
constexpr int32_t H = REDRAW_HEADER;

// One move and what the record must show after it: the redraw flags returned, the cursor, the cell
// it came from, then the bar's focus and selection.
struct step {
    int32_t dx, dy;
    int32_t result;
    int32_t x, y, prev_x, prev_y, focus, selection;
};

// Plays the steps on one record without a reset between them, so a row's expected values build on
// the rows above and a row cannot be moved or dropped alone.
void walk(game_state* gs, const std::vector<step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const step& s = steps[i];
        SCOPED_TRACE(::testing::Message() << "step " << i << " (" << s.dx << ", " << s.dy << ")");
        EXPECT_EQ(s.result, move_cursor(gs, s.dx, s.dy));
        EXPECT_EQ(s.x, gs->cursor_x);
        EXPECT_EQ(s.y, gs->cursor_y);
        EXPECT_EQ(s.prev_x, gs->prev_x);
        EXPECT_EQ(s.prev_y, gs->prev_y);
        EXPECT_EQ(s.focus, gs->bar_focus);
        EXPECT_EQ(s.selection, gs->bar_selection);
        // The selection is remembered while the focus is on the board, so selected_button must
        // answer -1 there and not the remembered button.
        EXPECT_EQ(s.focus ? s.selection : -1, selected_button(gs));
    }
}

// Hands out one static record, reset on each call: the pointer outlives the call, but the next
// call overwrites the game. The board is 9 x 9 with the cursor at (4, 4).
game_state* beginner() {
    static game_state gs;
    reset_game_state(&gs);
    new_game(&gs, 1);
    return &gs;
}

TEST(Navigation, IntoAlongAndOutOfTheBar) {
    // From (4, 4), four steps up reach row 0 and the fifth enters the bar with the cursor still at
    // (4, 0). Entering moves the previous cell from (4, 1) to (4, 0), the cell that loses the
    // cursor.
    walk(beginner(), {
                         {0, -1, C, 4, 3, 4, 4, 0, BAR_MENU},
                         {0, -1, C, 4, 2, 4, 3, 0, BAR_MENU},
                         {0, -1, C, 4, 1, 4, 2, 0, BAR_MENU},
                         {0, -1, C, 4, 0, 4, 1, 0, BAR_MENU},
                         {0, -1, C | H, 4, 0, 4, 0, 1, BAR_MENU},
                         {1, 0, H, 4, 0, 4, 0, 1, BAR_NEW_GAME},
                         {1, 0, H, 4, 0, 4, 0, 1, BAR_EXIT},
                         {1, 0, 0, 4, 0, 4, 0, 1, BAR_EXIT},
                         {0, -1, 0, 4, 0, 4, 0, 1, BAR_EXIT},
                         {0, 0, 0, 4, 0, 4, 0, 1, BAR_EXIT},
                         {-1, 0, H, 4, 0, 4, 0, 1, BAR_NEW_GAME},
                         {-1, 0, H, 4, 0, 4, 0, 1, BAR_MENU},
                         {-1, 0, 0, 4, 0, 4, 0, 1, BAR_MENU},
                         {1, 0, H, 4, 0, 4, 0, 1, BAR_NEW_GAME},
                         // Down leaves the bar onto the cell left behind.
                         {0, 1, C | H, 4, 0, 4, 0, 0, BAR_NEW_GAME},
                         // Up again selects the button selected last.
                         {0, -1, C | H, 4, 0, 4, 0, 1, BAR_NEW_GAME},
                         // Up with a sideways part does nothing in the bar...
                         {1, -1, 0, 4, 0, 4, 0, 1, BAR_NEW_GAME},
                         // ...and down with one leaves it.
                         {-1, 1, C | H, 4, 0, 4, 0, 0, BAR_NEW_GAME},
                         {1, 0, C, 5, 0, 4, 0, 0, BAR_NEW_GAME},
                         // From the top row, up-left enters the bar as well.
                         {-1, -1, C | H, 5, 0, 5, 0, 1, BAR_NEW_GAME},
                     });
}

TEST(Navigation, EdgesOfTheBoardHoldTheCursor) {
    // A blocked move returns 0 and leaves the previous cell alone: after four steps right, a fifth
    // keeps the cursor at (8, 4) and the previous cell at (7, 4).
    walk(beginner(), {
                         {1, 0, C, 5, 4, 4, 4, 0, BAR_MENU},
                         {1, 0, C, 6, 4, 5, 4, 0, BAR_MENU},
                         {1, 0, C, 7, 4, 6, 4, 0, BAR_MENU},
                         {1, 0, C, 8, 4, 7, 4, 0, BAR_MENU},
                         {1, 0, 0, 8, 4, 7, 4, 0, BAR_MENU},
                         {0, 1, C, 8, 5, 8, 4, 0, BAR_MENU},
                         {0, 3, C, 8, 8, 8, 5, 0, BAR_MENU},
                         {0, 1, 0, 8, 8, 8, 5, 0, BAR_MENU},
                         {1, 1, 0, 8, 8, 8, 5, 0, BAR_MENU},
                         {-8, 0, C, 0, 8, 8, 8, 0, BAR_MENU},
                         {-1, 0, 0, 0, 8, 8, 8, 0, BAR_MENU},
                         {0, 0, 0, 0, 8, 8, 8, 0, BAR_MENU},
                         // A step far past the board stops at its edge, and
                         // only a step up from row 0 reaches the bar.
                         {INT32_MAX, INT32_MIN, C, 8, 0, 0, 8, 0, BAR_MENU},
                         {INT32_MIN, INT32_MAX, C, 0, 8, 8, 0, 0, BAR_MENU},
                     });
}

TEST(Navigation, WildStepsInTheBarStopAtItsEnds) {
    game_state* gs = beginner();
    // Taking the focus at (4, 4) leaves cursor and previous cell there, which is why the rows
    // below all hold 4, 4, 4, 4.
    select_bar_button(gs, BAR_MENU);
    walk(gs, {
                 {INT32_MAX, 0, H, 4, 4, 4, 4, 1, BAR_EXIT},
                 {INT32_MIN, 0, H, 4, 4, 4, 4, 1, BAR_MENU},
                 {0, INT32_MIN, 0, 4, 4, 4, 4, 1, BAR_MENU},
                 {0, INT32_MAX, C | H, 4, 4, 4, 4, 0, BAR_MENU},
             });
}

TEST(Navigation, RightFromAnInnerCell) {
    game_state* gs = beginner();
    ASSERT_EQ(C, set_cursor(gs, 3, 5));
    walk(gs, {{1, 0, C, 4, 5, 3, 5, 0, BAR_MENU}});
}

TEST(Navigation, SelectBarButtonClampsAndTakesTheFocus) {
    struct select_case {
        int32_t focus_before, selection_before, button;
        int32_t result, selection;
    };
    // The flags follow what changed: C | H when the focus moves to the bar, H alone when just the
    // selection moves, 0 when neither does. Buttons out of range go to the nearer end, so 7 and 99
    // give BAR_EXIT, -3 and INT32_MIN give BAR_MENU.
    const select_case cases[] = {
        {0, BAR_MENU, 7, C | H, BAR_EXIT},
        {0, BAR_EXIT, -3, C | H, BAR_MENU},
        {0, BAR_NEW_GAME, 1, C | H, BAR_NEW_GAME},
        {1, BAR_MENU, 1, H, BAR_NEW_GAME},
        {1, BAR_EXIT, 2, 0, BAR_EXIT},
        {1, BAR_EXIT, 99, 0, BAR_EXIT},
        {1, BAR_NEW_GAME, INT32_MIN, H, BAR_MENU},
    };
    for (const select_case& c : cases) {
        game_state* gs = beginner();
        set_cursor(gs, 2, 3);
        // (7, 7) is a marker away from the cursor: it must survive when the bar already had the
        // focus and give way to (2, 3) when it did not.
        gs->prev_x = gs->prev_y = 7;
        gs->bar_focus = c.focus_before;
        gs->bar_selection = c.selection_before;
        EXPECT_EQ(c.result, select_bar_button(gs, c.button)) << c.button;
        EXPECT_EQ(c.selection, gs->bar_selection) << c.button;
        EXPECT_EQ(1, gs->bar_focus);
        // Taking the focus repaints the cell the cursor leaves.
        const cell_xy prev = c.focus_before ? cell_xy{7, 7} : cell_xy{2, 3};
        EXPECT_EQ(prev, (cell_xy{gs->prev_x, gs->prev_y})) << c.button;
        EXPECT_EQ((cell_xy{2, 3}), (cell_xy{gs->cursor_x, gs->cursor_y}));
    }
}

TEST(Navigation, SetCursorClampsAndKeepsPrevWhenStill) {
    game_state* gs = beginner();
    EXPECT_EQ(C, set_cursor(gs, -5, 100));
    EXPECT_EQ((cell_xy{0, 8}), (cell_xy{gs->cursor_x, gs->cursor_y}));
    EXPECT_EQ((cell_xy{4, 4}), (cell_xy{gs->prev_x, gs->prev_y}));
    // (-1, 9) clamps to (0, 8), where the cursor already is, so nothing is redrawn.
    EXPECT_EQ(0, set_cursor(gs, -1, 9));
    EXPECT_EQ((cell_xy{4, 4}), (cell_xy{gs->prev_x, gs->prev_y}));
    EXPECT_EQ(C, set_cursor(gs, INT32_MAX, INT32_MIN));
    EXPECT_EQ((cell_xy{8, 0}), (cell_xy{gs->cursor_x, gs->cursor_y}));
    EXPECT_EQ((cell_xy{0, 8}), (cell_xy{gs->prev_x, gs->prev_y}));
}

TEST(Navigation, WorksAfterTheEndOfAGame) {
    game_state gs;
    setup_board(&gs, 3, 3, {{2, 2}});
    set_cursor(&gs, 2, 2);
    ASSERT_EQ(REDRAW_CELLS | REDRAW_HEADER, open_at_cursor(&gs, 1));
    ASSERT_EQ(PHASE_LOST, gs.phase);
    // The cursor and the bar still work on a lost board. The step of -2 goes from row 2 to row 0
    // and stops there; entering the bar takes a further step up.
    walk(&gs, {
                  {-1, 0, C, 1, 2, 2, 2, 0, BAR_MENU},
                  {0, -2, C, 1, 0, 1, 2, 0, BAR_MENU},
                  {0, -1, C | H, 1, 0, 1, 0, 1, BAR_MENU},
                  {1, 0, H, 1, 0, 1, 0, 1, BAR_NEW_GAME},
              });
    EXPECT_EQ(BAR_NEW_GAME, selected_button(&gs));
}

}  // namespace
