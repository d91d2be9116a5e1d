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

std::string shell_fault() {
    if (key_test != 0 && key_test != 1) return fault_text("key_test %ld", key_test);
    if (clock_armed != 0 && clock_armed != 1) return fault_text("clock_armed %ld", clock_armed);
    // The game's own operations may place mines on a ready board; the
    // commands start the game first.
    if (g_game.phase == PHASE_READY && g_game.mines_placed)
        return "mines placed on a board not yet opened";
    if (clock_armed && key_test) return "the play clock runs under the key test screen";
    if (clock_armed && g_game.phase != PHASE_PLAYING)
        return fault_text("the play clock runs in phase %ld", g_game.phase);
    if (clock_armed && ivhost::next_due_ms() < 0)
        return "the play clock is marked armed but no timer is pending";
    return "";
}

std::string panel_fault() {
    // The stand-in compares only the rows drawn in since the last look.
    int x = 0;
    int y = 0;
    if (!ivhost::first_unpushed(x, y)) return "";
    return fault_text("pixel (%ld, %ld) drawn but not on the panel", x, y);
}

std::string closed_cell_fault() {
    if (key_test) return "";
    const screen_layout* l = get_layout();
    const game_state& g = g_game;
    const int w = ivhost::width();
    const int h = ivhost::height();
    const uint8_t* shown = ivhost::panel_beneath_overlays();
    const int32_t c = l->cell_size;
    for (int32_t y = 0; y < g.rows; ++y) {
        for (int32_t x = 0; x < g.cols; ++x) {
            if (g.cells[y * g.cols + x].state == CELL_OPEN) continue;
            // In 64 bits: a layout gone wrong must not wrap into the screen.
            const int64_t px = int64_t(l->board_x) + int64_t(x) * c + c / 2;
            const int64_t py = int64_t(l->board_y) + int64_t(y) * c + c / 2;
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            if (shown[py * w + px] == 255)
                return fault_text("closed cell (%ld, %ld) looks open on the panel", x, y);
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
    static const temp_folder root;
    return root.path;
}

}  // namespace quarn_check
