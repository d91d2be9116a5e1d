// Opening cells, the flood fill, chording and the two end-of-game boards.
#include "game/game_state.h"

void open_cell(game_state* gs, int32_t index) {
    board_cell* c = &gs->cells[index];
    c->state = CELL_OPEN;
    if (c->mine == 0) gs->safe_left -= 1;
    mark_dirty(gs, index % gs->cols, index / gs->cols);
}

// Explicit stack instead of recursion: the largest region of a full board
// needs no more than the record's own stack. A cell is pushed only when it
// turns open, so at most cols * rows entries are ever pushed.
static void flood_fill(game_state* gs, int32_t start) {
    const int32_t cols = gs->cols;
    int32_t top = 0;
    gs->flood_stack[top++] = start;
    while (top > 0) {
        const int32_t c = gs->flood_stack[--top];
        int32_t around[8];
        const int32_t k = neighbours_of(gs, c % cols, c / cols, around);
        for (int32_t i = 0; i < k; ++i) {
            const int32_t ni = around[i];
            const uint8_t st = gs->cells[ni].state;
            if (st != CELL_CLOSED && st != CELL_QUESTION) continue;
            open_cell(gs, ni);
            if (gs->cells[ni].adjacent == 0 && top < MAX_CELLS) gs->flood_stack[top++] = ni;
        }
    }
}

int32_t reveal_cell(game_state* gs, int32_t x, int32_t y) {
    if (on_board(gs, x, y) == 0) return REVEAL_NOTHING;
    if (gs->mines_placed == 0) place_mines(gs, x, y);
    const int32_t index = y * gs->cols + x;
    board_cell* c = &gs->cells[index];
    if (c->state == CELL_OPEN || c->state == CELL_FLAG) return REVEAL_NOTHING;
    if (c->mine != 0) {
        show_loss_board(gs, x, y);
        return REVEAL_BOOM;
    }
    open_cell(gs, index);
    if (c->adjacent == 0) flood_fill(gs, index);
    if (gs->safe_left == 0) {
        flag_all_mines(gs);
        return REVEAL_CLEARED;
    }
    return REVEAL_OPENED;
}

int32_t count_flagged_neighbours(const game_state* gs, int32_t x, int32_t y) {
    int32_t around[8];
    const int32_t k = neighbours_of(gs, x, y, around);
    int32_t flagged = 0;
    for (int32_t i = 0; i < k; ++i) {
        if (gs->cells[around[i]].state == CELL_FLAG) ++flagged;
    }
    return flagged;
}

int32_t chord_cell(game_state* gs, int32_t x, int32_t y) {
    if (on_board(gs, x, y) == 0 || gs->mines_placed == 0) return REVEAL_NOTHING;
    const board_cell* c = cell_at(gs, x, y);
    if (c->state != CELL_OPEN || c->adjacent == 0) return REVEAL_NOTHING;
    if (count_flagged_neighbours(gs, x, y) != c->adjacent) return REVEAL_NOTHING;
    int32_t around[8];
    const int32_t k = neighbours_of(gs, x, y, around);
    int32_t opened = 0;
    for (int32_t i = 0; i < k; ++i) {
        const int32_t ni = around[i];
        // Looked at only now: an earlier neighbour's flood fill may have
        // opened this one already.
        const uint8_t st = gs->cells[ni].state;
        if (st == CELL_OPEN || st == CELL_FLAG) continue;
        const int32_t r = reveal_cell(gs, ni % gs->cols, ni / gs->cols);
        if (r == REVEAL_BOOM || r == REVEAL_CLEARED) return r;
        if (r == REVEAL_OPENED) opened = 1;
    }
    return opened != 0 ? REVEAL_OPENED : REVEAL_NOTHING;
}

void show_loss_board(game_state* gs, int32_t x, int32_t y) {
    const int32_t n = gs->cols * gs->rows;
    for (int32_t i = 0; i < n; ++i) {
        board_cell* c = &gs->cells[i];
        if (c->mine != 0) {
            if (c->state != CELL_FLAG) c->state = CELL_OPEN;
        } else if (c->state == CELL_FLAG) {
            c->state = CELL_OPEN;
            c->loss = LOSS_WRONG_FLAG;
            gs->flags -= 1;
        }
    }
    if (on_board(gs, x, y) != 0) {
        board_cell* c = cell_at(gs, x, y);
        c->state = CELL_OPEN;
        c->loss = LOSS_EXPLODED;
    }
    // Nearly everything may have changed: repaint the whole board in order.
    mark_all_dirty(gs);
}

void flag_all_mines(game_state* gs) {
    const int32_t n = gs->cols * gs->rows;
    for (int32_t i = 0; i < n; ++i) {
        board_cell* c = &gs->cells[i];
        if (c->mine == 0 || c->state == CELL_FLAG) continue;
        c->state = CELL_FLAG;
        gs->flags += 1;
        mark_dirty(gs, i % gs->cols, i / gs->cols);
    }
}
