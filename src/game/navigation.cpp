// The cursor on the board and the selection in the header's button bar.
#include "game/game_state.h"

// Position plus step, held inside lo..hi without overflowing on a wild step.
static int32_t step_within(int32_t pos, int32_t step, int32_t lo, int32_t hi) {
    const int64_t v = static_cast<int64_t>(pos) + static_cast<int64_t>(step);
    if (v < lo) return lo;
    if (v > hi) return hi;
    return static_cast<int32_t>(v);
}

int32_t select_bar_button(game_state* gs, int32_t button) {
    const int32_t i = step_within(button, 0, BAR_MENU, BAR_EXIT);
    if (gs->bar_focus != 0) {
        if (i == gs->bar_selection) return 0;
        gs->bar_selection = i;
        return REDRAW_HEADER;
    }
    gs->prev_x = gs->cursor_x;
    gs->prev_y = gs->cursor_y;
    gs->bar_selection = i;
    gs->bar_focus = 1;
    return REDRAW_CURSOR | REDRAW_HEADER;
}

int32_t set_cursor(game_state* gs, int32_t x, int32_t y) {
    const int32_t cx = step_within(x, 0, 0, gs->cols - 1);
    const int32_t cy = step_within(y, 0, 0, gs->rows - 1);
    if (cx == gs->cursor_x && cy == gs->cursor_y) return 0;
    gs->prev_x = gs->cursor_x;
    gs->prev_y = gs->cursor_y;
    gs->cursor_x = cx;
    gs->cursor_y = cy;
    return REDRAW_CURSOR;
}

int32_t move_cursor(game_state* gs, int32_t dx, int32_t dy) {
    if (gs->bar_focus != 0) {
        if (dy > 0) {
            gs->prev_x = gs->cursor_x;
            gs->prev_y = gs->cursor_y;
            gs->bar_focus = 0;
            return REDRAW_CURSOR | REDRAW_HEADER;
        }
        if (dy < 0 || dx == 0) return 0;
        // Past either end the step is held there; the bar does not wrap.
        return select_bar_button(gs,
                                 step_within(gs->bar_selection, dx, BAR_MENU - 1, BAR_EXIT + 1));
    }
    if (dy < 0 && gs->cursor_y == 0) return select_bar_button(gs, gs->bar_selection);
    // A step beyond the board stops at its edge in set_cursor; holding the
    // sum one cell outside keeps it from overflowing first.
    return set_cursor(gs, step_within(gs->cursor_x, dx, -1, gs->cols),
                      step_within(gs->cursor_y, dy, -1, gs->rows));
}
