#include "game_test_support.h"

void setup_board(game_state* gs, int32_t cols, int32_t rows, const std::vector<cell_xy>& mines) {
    reset_game_state(gs);
    lay_board(gs, cols, rows, mines);
}

void lay_board(game_state* gs, int32_t cols, int32_t rows, const std::vector<cell_xy>& mines) {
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
            row += c->mine ? 'M' : static_cast<char>('0' + c->adjacent);
        }
        out.push_back(row);
    }
    return out;
}

::testing::AssertionResult invariants_hold(const game_state* gs) {
    if (gs->cols < 2 || gs->cols > MAX_COLS || gs->rows < 2 || gs->rows > MAX_ROWS) {
        return ::testing::AssertionFailure() << "board size " << gs->cols << "x" << gs->rows;
    }
    const int32_t n = gs->cols * gs->rows;
    // Counts spread out from each mine: one pass instead of nine per cell.
    int32_t around[MAX_CELLS] = {};
    int32_t flagged = 0, closed_safe = 0, mine_count = 0;
    for (int32_t i = 0; i < n; ++i) {
        const board_cell& c = gs->cells[i];
        if (c.state == CELL_FLAG) ++flagged;
        if (c.mine == 0 && c.state != CELL_OPEN) ++closed_safe;
        if (c.state > CELL_QUESTION || c.mine > 1 || c.dirty > 1 || c.loss > LOSS_WRONG_FLAG) {
            return ::testing::AssertionFailure() << "cell " << i << " has a bad field";
        }
        if (!c.mine) continue;
        ++mine_count;
        const int32_t x = i % gs->cols, y = i / gs->cols;
        for (int32_t yy = y - 1; yy <= y + 1; ++yy) {
            for (int32_t xx = x - 1; xx <= x + 1; ++xx) {
                if (xx >= 0 && yy >= 0 && xx < gs->cols && yy < gs->rows)
                    ++around[yy * gs->cols + xx];
            }
        }
    }
    for (int32_t i = 0; i < n && gs->mines_placed; ++i) {
        const board_cell& c = gs->cells[i];
        const int32_t want = c.mine ? 0 : around[i];
        if (c.adjacent != want) {
            return ::testing::AssertionFailure()
                   << "cell " << i << " counts " << int(c.adjacent) << ", not " << want;
        }
    }
    if (gs->flags != flagged) {
        return ::testing::AssertionFailure() << "flags " << gs->flags << ", flagged " << flagged;
    }
    // Before placement no cell holds a mine yet and none is open.
    if (!gs->mines_placed) closed_safe -= gs->mines;
    if (gs->phase != PHASE_LOST && gs->safe_left != closed_safe) {
        return ::testing::AssertionFailure()
               << "safe_left " << gs->safe_left << ", closed safe cells " << closed_safe;
    }
    if (gs->mines_placed ? mine_count != gs->mines : mine_count != 0) {
        return ::testing::AssertionFailure() << mine_count << " mines on the board";
    }
    if (gs->dirty_count < 0 || gs->dirty_count > n) {
        return ::testing::AssertionFailure() << "dirty_count " << gs->dirty_count;
    }
    uint8_t listed[MAX_CELLS] = {};
    for (int32_t i = 0; i < gs->dirty_count; ++i) {
        const int32_t idx = gs->dirty_list[i];
        if (idx < 0 || idx >= n) return ::testing::AssertionFailure() << "listed " << idx;
        if (listed[idx]++) {
            return ::testing::AssertionFailure() << "index " << idx << " listed twice";
        }
        if (gs->cells[idx].dirty != 1) {
            return ::testing::AssertionFailure() << "listed cell " << idx << " not dirty";
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        if (gs->cells[i].dirty && !listed[i]) {
            return ::testing::AssertionFailure() << "dirty cell " << i << " not listed";
        }
    }
    for (int32_t i = n; i < MAX_CELLS; ++i) {
        const board_cell& c = gs->cells[i];
        if (c.mine || c.state || c.adjacent || c.loss || c.dirty) {
            return ::testing::AssertionFailure() << "cell " << i << " past the board touched";
        }
    }
    if (gs->cursor_x < 0 || gs->cursor_x >= gs->cols || gs->cursor_y < 0 ||
        gs->cursor_y >= gs->rows || gs->prev_x < 0 || gs->prev_x >= gs->cols || gs->prev_y < 0 ||
        gs->prev_y >= gs->rows) {
        return ::testing::AssertionFailure() << "cursor or previous cursor off the board";
    }
    if ((gs->bar_focus != 0 && gs->bar_focus != 1) || gs->bar_selection < BAR_MENU ||
        gs->bar_selection > BAR_EXIT) {
        return ::testing::AssertionFailure() << "bar " << gs->bar_focus << "/" << gs->bar_selection;
    }
    if (gs->phase == PHASE_WON && (gs->safe_left != 0 || gs->flags != gs->mines)) {
        return ::testing::AssertionFailure() << "won board not cleared and fully flagged";
    }
    return ::testing::AssertionSuccess();
}
