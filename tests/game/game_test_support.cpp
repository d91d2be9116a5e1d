/*
 * Lays boards with mines at chosen cells and turns a game record into plain vectors and strings
 * that a test can compare. Laying keeps a fixed order: make_board sets the size, then the mines go
 * down, then the counts are filled in, since a count reads the mines around it. The reading
 * helpers take the record as const and leave it unchanged.
 */
#include "game_test_support.h"

#include "check/game_check.h"

void setup_board(game_state* gs, int32_t cols, int32_t rows, const std::vector<cell_xy>& mines) {
    reset_game_state(gs);
    lay_board(gs, cols, rows, mines);
}

void lay_board(game_state* gs, int32_t cols, int32_t rows, const std::vector<cell_xy>& mines) {
    // The list's length goes in as the mine count, so a cell named twice would be counted twice
    // but mined once.
    make_board(gs, cols, rows, static_cast<int32_t>(mines.size()), 1);
    for (const cell_xy& m : mines) cell_at(gs, m.first, m.second)->mine = 1;
    for (int32_t y = 0; y < gs->rows; ++y) {
        for (int32_t x = 0; x < gs->cols; ++x) {
            board_cell* c = cell_at(gs, x, y);
            c->adjacent = c->mine ? 0 : static_cast<uint8_t>(mines_around(gs, x, y));
        }
    }
    gs->mines_placed = 1;
    clear_dirty(gs);
}

int32_t mines_around(const game_state* gs, int32_t x, int32_t y) {
    int32_t n = 0;
    for (int32_t yy = y - 1; yy <= y + 1; ++yy) {
        for (int32_t xx = x - 1; xx <= x + 1; ++xx) {
            // The bounds are tested before the index is formed; at corner (0, 0) three of the nine
            // visits remain.
            if ((xx == x && yy == y) || xx < 0 || yy < 0 || xx >= gs->cols || yy >= gs->rows) {
                continue;
            }
            n += gs->cells[yy * gs->cols + xx].mine;
        }
    }
    return n;
}

std::vector<int32_t> dirty_indices(const game_state* gs) {
    return std::vector<int32_t>(gs->dirty_list, gs->dirty_list + gs->dirty_count);
}

std::vector<int32_t> all_indices(int32_t n) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(i);
    return v;
}

std::vector<int32_t> indices_of(const game_state* gs, const std::vector<cell_xy>& cells) {
    std::vector<int32_t> out;
    for (const cell_xy& c : cells) out.push_back(c.second * gs->cols + c.first);
    return out;
}

std::vector<std::string> count_rows(const game_state* gs) {
    std::vector<std::string> out;
    for (int32_t y = 0; y < gs->rows; ++y) {
        std::string row;
        for (int32_t x = 0; x < gs->cols; ++x) {
            const board_cell* c = cell_at(gs, x, y);
            // A count is at most 8, so one digit is enough.
            row += c->mine ? 'M' : static_cast<char>('0' + c->adjacent);
        }
        out.push_back(row);
    }
    return out;
}

::testing::AssertionResult invariants_hold(const game_state* gs) {
    const std::string fault = quarn_check::game_fault(*gs);
    if (fault.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault;
}
