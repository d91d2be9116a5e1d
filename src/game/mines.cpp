// Mine placement at the first reveal, and the neighbour counts.
#include "game/game_state.h"

uint32_t xorshift32(uint32_t s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

static int32_t is_near(int32_t v, int32_t centre, int32_t size) {
    // An off-board first cell excludes nothing; this also keeps the
    // difference below from overflowing.
    if (centre < 0 || centre >= size) return 0;
    const int32_t d = v - centre;
    return d >= -1 && d <= 1 ? 1 : 0;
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
                excluded = is_near(x, fx, cols) != 0 && is_near(y, fy, rows) != 0;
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
            uint8_t around = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= cols || ny >= rows) {
                        continue;
                    }
                    if (cell_at(gs, nx, ny)->mine != 0) ++around;
                }
            }
            c->adjacent = around;
        }
    }
    gs->mines_placed = 1;
}
