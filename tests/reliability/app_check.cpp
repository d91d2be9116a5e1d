/*
 * Checks the running game from outside: the game record against its own rules, the shell's clock
 * and screen flags against each other, and the panel against what was drawn. Each check reads
 * shared state without changing the game and returns an empty string or a description of the first
 * fault it meets. The order inside a check matters, since early range tests make the later
 * indexing valid. A temporary data folder shared by the whole process is supplied as well.
 */
#include "app_check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/actions.h"
#include "app/key_test_screen.h"
#include "inkview/host.h"
#include "render/layout.h"

namespace quarn_check {

namespace {

// The long parameters widen the callers' 32-bit values to match %ld; arguments the format doesn't
// use are ignored.
std::string format(const char* fmt, long a, long b = 0, long c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

}  // namespace

std::string game_fault(const game_state& gs) {
    // As unsigned, a negative difficulty becomes a huge number, so one comparison covers both ends
    // of the range.
    if (static_cast<uint32_t>(gs.difficulty) >= static_cast<uint32_t>(DIFFICULTY_COUNT))
        return format("difficulty %ld", gs.difficulty);
    // Must come before the cell loop: the product of these two sizes bounds every index used
    // below.
    if (gs.cols < 2 || gs.cols > MAX_COLS || gs.rows < 2 || gs.rows > MAX_ROWS)
        return format("board %ld x %ld", gs.cols, gs.rows);
    const int32_t n = gs.cols * gs.rows;
    if (gs.mines < 1 || gs.mines > n - 1) return format("mines %ld", gs.mines);
    if (gs.phase < PHASE_READY || gs.phase > PHASE_LOST) return format("phase %ld", gs.phase);
    if (gs.mines_placed != 0 && gs.mines_placed != 1)
        return format("mines_placed %ld", gs.mines_placed);
    if (gs.cursor_x < 0 || gs.cursor_x >= gs.cols || gs.cursor_y < 0 || gs.cursor_y >= gs.rows)
        return format("cursor (%ld, %ld)", gs.cursor_x, gs.cursor_y);
    if (gs.prev_x < 0 || gs.prev_x >= gs.cols || gs.prev_y < 0 || gs.prev_y >= gs.rows)
        return format("previous cursor (%ld, %ld)", gs.prev_x, gs.prev_y);
    if (gs.bar_focus != 0 && gs.bar_focus != 1) return format("bar_focus %ld", gs.bar_focus);
    if (gs.bar_selection < BAR_MENU || gs.bar_selection > BAR_EXIT)
        return format("bar_selection %ld", gs.bar_selection);

    int32_t flagged = 0;
    int32_t closed_safe = 0;
    int32_t mines = 0;
    int32_t dirty = 0;
    for (int32_t i = 0; i < n; ++i) {
        const board_cell& c = gs.cells[i];
        // The message packs two fields into each number: mine 1 with state 2 prints as 258, which
        // is 1 * 256 + 2.
        if (c.mine > 1 || c.state > CELL_QUESTION || c.adjacent > 8 || c.loss > LOSS_WRONG_FLAG ||
            c.dirty > 1)
            return format("cell %ld holds %ld/%ld", i, c.mine * 256 + c.state,
                          c.adjacent * 256 + c.loss);
        flagged += c.state == CELL_FLAG;
        closed_safe += c.mine == 0 && c.state != CELL_OPEN;
        mines += c.mine;
        dirty += c.dirty;
    }
    if (gs.flags != flagged) return format("flags %ld, flagged cells %ld", gs.flags, flagged);
    // Before the first opening no cell holds a mine yet.
    if (!gs.mines_placed) closed_safe = n - gs.mines;
    // On a 9 x 9 board with 10 mines not yet placed, the loop counts 81 safe cells but 81 - 10 =
    // 71 is expected here. A lost game is exempt from this comparison.
    if (gs.phase != PHASE_LOST && gs.safe_left != closed_safe)
        return format("safe_left %ld, closed safe cells %ld", gs.safe_left, closed_safe);
    if (gs.mines_placed && mines != gs.mines)
        return format("%ld mines on the board, %ld expected", mines, gs.mines);
    if (!gs.mines_placed && mines != 0) return format("%ld mines before placement", mines);
    if (gs.phase == PHASE_READY && gs.mines_placed)
        return format("mines placed on a board not yet opened", 0);

    if (gs.dirty_count < 0 || gs.dirty_count > n) return format("dirty_count %ld", gs.dirty_count);
    if (gs.dirty_count != dirty)
        return format("dirty_count %ld, dirty cells %ld", gs.dirty_count, dirty);
    // The count already equals the number of dirty cells, so entries that are in range, distinct
    // and dirty prove the list names exactly the dirty cells, in whatever order.
    bool seen[MAX_CELLS] = {};
    for (int32_t k = 0; k < gs.dirty_count; ++k) {
        const int32_t i = gs.dirty_list[k];
        if (i < 0 || i >= n) return format("dirty_list[%ld] = %ld", k, i);
        if (seen[i]) return format("dirty_list holds %ld twice", i);
        if (!gs.cells[i].dirty) return format("listed cell %ld not dirty", i);
        seen[i] = true;
    }
    return "";
}

std::string shell_fault() {
    if (key_test != 0 && key_test != 1) return format("key_test %ld", key_test);
    if (clock_armed != 0 && clock_armed != 1) return format("clock_armed %ld", clock_armed);
    if (clock_armed && key_test) return "the play clock runs under the key test screen";
    if (clock_armed && g_game.phase != PHASE_PLAYING)
        return format("the play clock runs in phase %ld", g_game.phase);
    // A negative due time means that nothing is pending, so an armed clock would never tick.
    if (clock_armed && ivhost::next_due_ms() < 0)
        return "the play clock is marked armed but no timer is pending";
    return "";
}

std::string panel_fault() {
    // The stand-in compares only the rows drawn in since the last look.
    int x = 0;
    int y = 0;
    // On a mismatch the call fills in x and y, which the message then reports.
    if (!ivhost::first_unpushed(x, y)) return "";
    return format("pixel (%ld, %ld) drawn but not on the panel", x, y);
}

std::string closed_cell_fault() {
    // The key test screen replaces the board, so there are no cells to look at.
    if (key_test) return "";
    const screen_layout* l = get_layout();
    const game_state& g = g_game;
    const int w = ivhost::width();
    const int h = ivhost::height();
    // Taken without overlays, so that an open menu covering the board is not mistaken for cells.
    const uint8_t* shown = ivhost::panel_beneath_overlays();
    const int32_t c = l->cell_size;
    for (int32_t y = 0; y < g.rows; ++y) {
        for (int32_t x = 0; x < g.cols; ++x) {
            if (g.cells[y * g.cols + x].state == CELL_OPEN) continue;
            // In 64 bits: a layout gone wrong must not wrap into the screen.
            const int64_t px = int64_t(l->board_x) + int64_t(x) * c + c / 2;
            // The sample is the cell's centre: with the board at 10 and cells of 40, column 2 is
            // sampled at 10 + 80 + 20 = 110.
            const int64_t py = int64_t(l->board_y) + int64_t(y) * c + c / 2;
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            // Pure white at the centre is taken as the look of an open cell.
            if (shown[py * w + px] == 255)
                return format("closed cell (%ld, %ld) looks open on the panel", x, y);
        }
    }
    return "";
}

// One data folder for the whole process, removed when it ends. In memory
// where the system has such a folder: every exit saves the settings and
// syncs them, and on a disk those waits took longer than the rest of an
// input.
const std::string& data_root() {
    struct temp_folder {
        std::string path;
        temp_folder() {
            char in_memory[] = "/dev/shm/quarn-fuzz-XXXXXX";
            char on_disk[] = "/tmp/quarn-fuzz-XXXXXX";
            // mkdtemp rewrites the X's in place, hence writable arrays and a separate one for each
            // attempt.
            const char* made = mkdtemp(in_memory);
            if (!made) made = mkdtemp(on_disk);
            if (!made) std::abort();
            path = made;
        }
        ~temp_folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    // Created on the first call and removed by its destructor at normal process exit; the returned
    // reference stays valid until then.
    static const temp_folder root;
    return root.path;
}

}  // namespace quarn_check
