#include "pointer.h"

#include "app/actions.h"
#include "app/key_test_screen.h"
#include "game/game_state.h"
#include "render/layout.h"
#include "render/redraw.h"

namespace frontend {

namespace {

bool inside(int x, int y, int32_t left, int32_t top, int32_t w, int32_t h) {
    return x >= left && y >= top && int64_t(x) - left < w && int64_t(y) - top < h;
}

}  // namespace

pointer_target pointer_target_at(int x, int y) {
    pointer_target t;
    if (key_test) return t;
    const screen_layout* l = get_layout();
    const int32_t c = l->cell_size;
    if (c > 0 && inside(x, y, l->board_x, l->board_y, g_game.cols * c, g_game.rows * c)) {
        t.kind = pointer_target::cell;
        t.x = (x - l->board_x) / c;
        t.y = (y - l->board_y) / c;
        return t;
    }
    for (int b = BAR_MENU; b <= BAR_EXIT; ++b) {
        if (inside(x, y, l->button_x[b], l->button_y, l->button_w, l->button_h)) {
            t.kind = pointer_target::button;
            t.x = b;
            return t;
        }
    }
    return t;
}

void pointer_cursor_to(int x, int y) {
    if (!on_board(&g_game, x, y)) return;
    // Down from the bar is the game's own way back to the board.
    int32_t flags = g_game.bar_focus != 0 ? move_cursor(&g_game, 0, 1) : 0;
    flags |= set_cursor(&g_game, x, y);
    request_redraw(flags);
}

void pointer_open() {
    do_action(ACT_OPEN);
}

void pointer_mark() {
    do_action(ACT_MARK);
}

void pointer_press_button(int button) {
    // OK on a header button does what Menu, a long Menu and Back do.
    static constexpr int32_t action[] = {ACT_MENU, ACT_NEW_GAME, ACT_QUIT};
    if (button >= BAR_MENU && button <= BAR_EXIT) do_action(action[button]);
}

}  // namespace frontend
