// The record, the difficulties, new boards, small queries and the dirty list.
#include "game/game_state.h"

#include <string.h>

game_state g_game;

static int32_t clamp_side(int32_t v, int32_t most) {
    if (v < 2) return 2;
    if (v > most) return most;
    return v;
}

void reset_game_state(game_state* gs) {
    memset(gs, 0, sizeof(*gs));
    gs->question = 1;
    gs->timer = 1;
}

void make_board(game_state* gs, int32_t cols, int32_t rows, int32_t mines, int32_t seed) {
    // Every field of the board part, cols to flood_stack, is set here by
    // name: nothing of the old board survives, whatever the fields' order.
    gs->cols = clamp_side(cols, MAX_COLS);
    gs->rows = clamp_side(rows, MAX_ROWS);
    const int32_t n = gs->cols * gs->rows;
    if (mines <= 0) {
        gs->mines = 1;
    } else {
        gs->mines = mines < n - 1 ? mines : n - 1;
    }
    gs->mines_placed = 0;
    gs->flags = 0;
    gs->safe_left = n - gs->mines;
    gs->rng_state = seed == 0 ? DEFAULT_SEED : static_cast<uint32_t>(seed);
    memset(gs->cells, 0, sizeof gs->cells);
    memset(gs->dirty_list, 0, sizeof gs->dirty_list);
    // The whole new board waits for its first paint.
    mark_all_dirty(gs);
    memset(gs->flood_stack, 0, sizeof gs->flood_stack);
}

int32_t new_game(game_state* gs, int32_t now) {
    const difficulty_row& row = difficulty_table[gs->difficulty];
    make_board(gs, row.cols, row.rows, row.mines, now);
    gs->phase = PHASE_READY;
    gs->cursor_x = gs->prev_x = gs->cols / 2;
    gs->cursor_y = gs->prev_y = gs->rows / 2;
    gs->bar_focus = 0;
    gs->start_time = 0;
    gs->end_time = 0;
    gs->new_record = 0;
    return REDRAW_ALL;
}

int32_t set_difficulty(game_state* gs, int32_t difficulty, int32_t now) {
    if (static_cast<uint32_t>(difficulty) >= static_cast<uint32_t>(DIFFICULTY_COUNT)) return 0;
    gs->difficulty = difficulty;
    return new_game(gs, now);
}

int32_t is_game_over(const game_state* gs) {
    return gs->phase == PHASE_WON || gs->phase == PHASE_LOST ? 1 : 0;
}

int32_t selected_button(const game_state* gs) {
    return gs->bar_focus == 1 ? gs->bar_selection : -1;
}

int32_t mines_left(const game_state* gs) {
    return gs->mines - gs->flags;
}

int32_t on_board(const game_state* gs, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < gs->cols && y < gs->rows ? 1 : 0;
}

board_cell* cell_at(game_state* gs, int32_t x, int32_t y) {
    return &gs->cells[y * gs->cols + x];
}

const board_cell* cell_at(const game_state* gs, int32_t x, int32_t y) {
    return &gs->cells[y * gs->cols + x];
}

void mark_dirty(game_state* gs, int32_t x, int32_t y) {
    if (on_board(gs, x, y) == 0) return;
    board_cell* c = cell_at(gs, x, y);
    // The count bound only matters for a hand-made record whose dirty
    // marks disagree with the list; it keeps the list inside its array.
    if (c->dirty != 0 || gs->dirty_count >= MAX_CELLS) return;
    c->dirty = 1;
    gs->dirty_list[gs->dirty_count] = static_cast<int16_t>(y * gs->cols + x);
    gs->dirty_count += 1;
}

void mark_all_dirty(game_state* gs) {
    const int32_t n = gs->cols * gs->rows;
    for (int32_t i = 0; i < n; ++i) {
        gs->cells[i].dirty = 1;
        gs->dirty_list[i] = static_cast<int16_t>(i);
    }
    gs->dirty_count = n;
}

void clear_dirty(game_state* gs) {
    for (int32_t i = 0; i < gs->dirty_count; ++i) {
        gs->cells[gs->dirty_list[i]].dirty = 0;
    }
    gs->dirty_count = 0;
}

int32_t neighbours_of(const game_state* gs, int32_t x, int32_t y, int32_t out[8]) {
    int32_t count = 0;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || on_board(gs, x + dx, y + dy) == 0) continue;
            out[count++] = (y + dy) * gs->cols + x + dx;
        }
    }
    return count;
}
