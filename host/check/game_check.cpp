/*
 * Checks a game record for contradictions and words the first one found. game_fault tests the
 * ranges first, since the board size that passes there bounds the later loops over the cells. One
 * pass then tallies flags, closed safe cells, mines and dirty marks, and the stored counters are
 * compared with those tallies. fault_text builds the messages, and an empty string means no fault.
 */
#include "game_check.h"

#include <cstdio>

namespace quarn_check {

// The numbers are passed as longs, so fmt needs %ld for each; those it does not use are ignored,
// and text past 159 characters is cut off.
std::string fault_text(const char* fmt, long a, long b, long c) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

std::string game_fault(const game_state& gs) {
    // As unsigned, a negative difficulty becomes a huge number, so this one comparison catches -1
    // as well.
    if (static_cast<uint32_t>(gs.difficulty) >= static_cast<uint32_t>(DIFFICULTY_COUNT))
        return fault_text("difficulty %ld", gs.difficulty);
    if (gs.cols < 2 || gs.cols > MAX_COLS || gs.rows < 2 || gs.rows > MAX_ROWS)
        return fault_text("board %ld x %ld", gs.cols, gs.rows);
    const int32_t n = gs.cols * gs.rows;
    if (gs.mines < 1 || gs.mines > n - 1) return fault_text("mines %ld", gs.mines);
    if (gs.phase < PHASE_READY || gs.phase > PHASE_LOST) return fault_text("phase %ld", gs.phase);
    if (gs.mines_placed != 0 && gs.mines_placed != 1)
        return fault_text("mines_placed %ld", gs.mines_placed);
    if (gs.cursor_x < 0 || gs.cursor_x >= gs.cols || gs.cursor_y < 0 || gs.cursor_y >= gs.rows)
        return fault_text("cursor (%ld, %ld)", gs.cursor_x, gs.cursor_y);
    if (gs.prev_x < 0 || gs.prev_x >= gs.cols || gs.prev_y < 0 || gs.prev_y >= gs.rows)
        return fault_text("previous cursor (%ld, %ld)", gs.prev_x, gs.prev_y);
    if (gs.bar_focus != 0 && gs.bar_focus != 1) return fault_text("bar_focus %ld", gs.bar_focus);
    if (gs.bar_selection < BAR_MENU || gs.bar_selection > BAR_EXIT)
        return fault_text("bar_selection %ld", gs.bar_selection);

    // Counts spread out from each mine: one pass instead of nine per cell.
    int32_t around[MAX_CELLS] = {};
    int32_t flagged = 0;
    int32_t closed_safe = 0;
    int32_t mines = 0;
    int32_t dirty = 0;
    for (int32_t i = 0; i < n; ++i) {
        const board_cell& c = gs.cells[i];
        // The fault packs two fields into each number: 258 in the first pair is mine 1 and state 2
        // (1 * 256 + 2).
        if (c.mine > 1 || c.state > CELL_QUESTION || c.adjacent > 8 || c.loss > LOSS_WRONG_FLAG ||
            c.dirty > 1)
            return fault_text("cell %ld holds %ld/%ld", i, c.mine * 256 + c.state,
                              c.adjacent * 256 + c.loss);
        flagged += c.state == CELL_FLAG;
        closed_safe += c.mine == 0 && c.state != CELL_OPEN;
        dirty += c.dirty;
        if (!c.mine) continue;
        ++mines;
        const int32_t x = i % gs.cols;
        const int32_t y = i / gs.cols;
        for (int32_t yy = y - 1; yy <= y + 1; ++yy) {
            for (int32_t xx = x - 1; xx <= x + 1; ++xx) {
                if (xx >= 0 && yy >= 0 && xx < gs.cols && yy < gs.rows) ++around[yy * gs.cols + xx];
            }
        }
    }
    for (int32_t i = 0; i < n && gs.mines_placed; ++i) {
        const board_cell& c = gs.cells[i];
        // The spread also counted each mine on its own cell and on neighbouring mines; a mine must
        // hold 0 whatever was added there.
        const int32_t want = c.mine ? 0 : around[i];
        if (c.adjacent != want)
            return fault_text("cell %ld counts %ld, not %ld", i, c.adjacent, want);
    }
    if (gs.flags != flagged) return fault_text("flags %ld, flagged cells %ld", gs.flags, flagged);
    // Before the first opening no cell holds a mine yet.
    if (!gs.mines_placed) closed_safe = n - gs.mines;
    // Before placement, a 9 by 9 board with 10 mines must have safe_left 71. A lost board is
    // exempt.
    if (gs.phase != PHASE_LOST && gs.safe_left != closed_safe)
        return fault_text("safe_left %ld, closed safe cells %ld", gs.safe_left, closed_safe);
    if (gs.mines_placed && mines != gs.mines)
        return fault_text("%ld mines on the board, %ld expected", mines, gs.mines);
    if (!gs.mines_placed && mines != 0) return fault_text("%ld mines before placement", mines);
    if (gs.phase == PHASE_WON && (gs.safe_left != 0 || gs.flags != gs.mines))
        return fault_text("won with %ld safe cells closed and %ld flags", gs.safe_left, gs.flags);

    if (gs.dirty_count < 0 || gs.dirty_count > n)
        return fault_text("dirty_count %ld", gs.dirty_count);
    // Equal counts, with the loop below refusing repeated and clean entries, prove that the list
    // holds exactly the dirty cells.
    if (gs.dirty_count != dirty)
        return fault_text("dirty_count %ld, dirty cells %ld", gs.dirty_count, dirty);
    bool seen[MAX_CELLS] = {};
    for (int32_t k = 0; k < gs.dirty_count; ++k) {
        const int32_t i = gs.dirty_list[k];
        if (i < 0 || i >= n) return fault_text("dirty_list[%ld] = %ld", k, i);
        if (seen[i]) return fault_text("dirty_list holds %ld twice", i);
        if (!gs.cells[i].dirty) return fault_text("listed cell %ld not dirty", i);
        seen[i] = true;
    }
    // Rows are packed by gs.cols, so a 9 by 9 board uses cells 0 to 80 and the rest of the array
    // has to be zero.
    for (int32_t i = n; i < MAX_CELLS; ++i) {
        const board_cell& c = gs.cells[i];
        if (c.mine || c.state || c.adjacent || c.loss || c.dirty)
            return fault_text("cell %ld past the board touched", i);
    }
    return "";
}

}  // namespace quarn_check
