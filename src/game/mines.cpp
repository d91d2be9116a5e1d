// Mine placement at the first reveal, and the neighbour counts.
#include "game/game_state.h"

uint32_t xorshift32(uint32_t s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// Within one step of the first cell, counted only for a first cell on the
// board: an off-board one excludes nothing, and the differences cannot
// overflow.
static int32_t next_to_first(const game_state* gs, int32_t x, int32_t y, int32_t fx, int32_t fy) {
    if (on_board(gs, fx, fy) == 0) return 0;
    const int32_t dx = x - fx;
    const int32_t dy = y - fy;
    return dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1 ? 1 : 0;
}

void place_mines(game_state* gs, int32_t fx, int32_t fy) {
    const int32_t cols = gs->cols;
    const int32_t rows = gs->rows;
    const int32_t n = cols * rows;
    // Keep the first cell's neighbours free only while the rest of the board
    // can still hold every mine.
    const int32_t spare_neighbours = gs->mines < n - 8 ? 1 : 0;

    int32_t candidates[MAX_CELLS];
    int32_t count = 0;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < cols; ++x) {
            int32_t excluded;
            if (spare_neighbours != 0) {
                excluded = next_to_first(gs, x, y, fx, fy);
            } else {
                excluded = x == fx && y == fy;
            }
            if (excluded == 0) candidates[count++] = y * cols + x;
        }
    }

    uint32_t s = gs->rng_state;
    for (int32_t k = 0; k < gs->mines && k < count; ++k) {
        s = xorshift32(s);
        const int32_t j = k + static_cast<int32_t>(s % static_cast<uint32_t>(count - k));
        const int32_t t = candidates[k];
        candidates[k] = candidates[j];
        candidates[j] = t;
        gs->cells[candidates[k]].mine = 1;
    }
    gs->rng_state = s;

    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < cols; ++x) {
            board_cell* c = cell_at(gs, x, y);
            if (c->mine != 0) {
                c->adjacent = 0;
                continue;
            }
            int32_t around[8];
            const int32_t k = neighbours_of(gs, x, y, around);
            uint8_t mines_around = 0;
            for (int32_t i = 0; i < k; ++i) {
                if (gs->cells[around[i]].mine != 0) ++mines_around;
            }
            c->adjacent = mines_around;
        }
    }
    gs->mines_placed = 1;
}
