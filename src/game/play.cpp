// The player's open and mark commands, the phases, the clock and the records.
#include "game/game_state.h"

#include <stdint.h>

constexpr int32_t OPEN_RESULT = REDRAW_CELLS | REDRAW_HEADER;

// Seconds from `from` to `to` within 0..MAX_SECONDS. The difference is taken
// in 64 bits: two int32 times far apart (or a clock set far back) would
// overflow a 32-bit subtraction.
static int32_t clamped_seconds(int32_t from, int32_t to) {
    const int64_t d = static_cast<int64_t>(to) - static_cast<int64_t>(from);
    if (d < 0) return 0;
    if (d > MAX_SECONDS) return MAX_SECONDS;
    return static_cast<int32_t>(d);
}

// Counters read from the settings file may already stand at the top.
static void count_up(int32_t* counter) {
    if (*counter < INT32_MAX) *counter += 1;
}

static void record_win(game_state* gs, int32_t now) {
    const int32_t d = gs->difficulty;
    // A best of 0 reads as "no record", so a win within the first second is
    // kept as 1 s: stored as 0 the record would vanish and any slower win
    // would replace it.
    int32_t t = clamped_seconds(gs->start_time, now);
    if (t < 1) t = 1;
    if (gs->best[d] == 0 || t < gs->best[d]) {
        gs->best[d] = t;
        gs->new_record = 1;
    }
}

int32_t open_at_cursor(game_state* gs, int32_t now) {
    if (gs->bar_focus != 0 || is_game_over(gs) != 0) return 0;
    const int32_t x = gs->cursor_x;
    const int32_t y = gs->cursor_y;
    if (on_board(gs, x, y) == 0) return 0;
    const board_cell* c = cell_at(gs, x, y);
    int32_t r;
    if (c->state == CELL_OPEN) {
        if (c->adjacent == 0) return 0;
        r = chord_cell(gs, x, y);
    } else if (c->state == CELL_FLAG) {
        return 0;
    } else {
        if (gs->phase == PHASE_READY) {
            gs->start_time = now;
            gs->phase = PHASE_PLAYING;
        }
        r = reveal_cell(gs, x, y);
    }
    const int32_t d = gs->difficulty;
    switch (r) {
        case REVEAL_OPENED:
            return OPEN_RESULT;
        case REVEAL_BOOM:
            gs->end_time = now;
            count_up(&gs->played[d]);
            gs->phase = PHASE_LOST;
            return OPEN_RESULT;
        case REVEAL_CLEARED:
            gs->end_time = now;
            count_up(&gs->played[d]);
            gs->phase = PHASE_WON;
            count_up(&gs->won[d]);
            record_win(gs, now);
            return OPEN_RESULT;
        default:
            return 0;
    }
}

int32_t toggle_mark(game_state* gs, int32_t x, int32_t y, int32_t question) {
    if (on_board(gs, x, y) == 0) return 0;
    board_cell* c = cell_at(gs, x, y);
    switch (c->state) {
        case CELL_CLOSED:
            c->state = CELL_FLAG;
            gs->flags += 1;
            break;
        case CELL_FLAG:
            c->state = question != 0 ? CELL_QUESTION : CELL_CLOSED;
            gs->flags -= 1;
            break;
        case CELL_QUESTION:
            c->state = CELL_CLOSED;
            break;
        default:
            return 0;
    }
    mark_dirty(gs, x, y);
    return 1;
}

int32_t mark_at_cursor(game_state* gs) {
    if (gs->bar_focus != 0 || is_game_over(gs) != 0) return 0;
    return toggle_mark(gs, gs->cursor_x, gs->cursor_y, gs->question) != 0 ? OPEN_RESULT : 0;
}

void toggle_question_marks(game_state* gs) {
    gs->question = gs->question == 0 ? 1 : 0;
}

int32_t elapsed_seconds(const game_state* gs, int32_t now) {
    switch (gs->phase) {
        case PHASE_PLAYING:
            return clamped_seconds(gs->start_time, now);
        case PHASE_WON:
        case PHASE_LOST:
            return clamped_seconds(gs->start_time, gs->end_time);
        default:
            return 0;
    }
}
