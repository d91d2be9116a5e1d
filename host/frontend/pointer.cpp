#include "pointer.h"

#include "app/actions.h"
#include "app/key_test_screen.h"
#include "app/keys.h"
#include "front_end_core.h"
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

void core::pointer_down(int x, int y, int button, double t) {
    catch_up(host_ms(t));
    // A second button while one is held ends the first press unfinished.
    press_ = {};
    if (!ivhost::app_running()) return;
    press_.held = true;
    // A middle button and the like are neither.
    if (button != 0 && button != 1) return;
    const bool primary = button == 0;
    if (ivhost::top_overlay() != ivhost::overlay_kind::none) {
        if (!primary) return;
        press_.on = pointer_press::overlay;
        press_.spot = ivhost::overlay_at(x, y);
        return;
    }
    press_.target = pointer_target_at(x, y);
    if (press_.target.kind == pointer_target::button) {
        if (primary) press_.on = pointer_press::button;
        return;
    }
    if (press_.target.kind != pointer_target::cell) return;
    const int cx = press_.target.x, cy = press_.target.y;
    // The cursor shows at once which cell the press holds.
    ivhost::call_as_app([&] {
        pointer_cursor_to(cx, cy);
        if (!primary) pointer_mark();
    });
    if (!primary) return;
    press_.on = pointer_press::cell;
    press_.long_due = ivhost::now_ms() + LONG_PRESS_MS;
    on_long_press_ = [](core& c) { c.fire_long_press(); };
}

void core::fire_long_press() {
    press_.on = pointer_press::nothing;
    // Something came over the board, or the key test began, since the press.
    if (ivhost::top_overlay() != ivhost::overlay_kind::none || key_test) return;
    const int cx = press_.target.x, cy = press_.target.y;
    ivhost::call_as_app([&] {
        pointer_cursor_to(cx, cy);
        pointer_mark();
    });
}

void core::pointer_up(int x, int y, double t) {
    if (!press_.held) return;
    catch_up(host_ms(t));
    const pointer_press p = press_;
    press_ = {};
    if (!ivhost::app_running()) return;
    switch (p.on) {
        case pointer_press::overlay:
            if (ivhost::overlay_at(x, y) == p.spot) ivhost::overlay_tap(x, y);
            return;
        case pointer_press::cell:
        case pointer_press::button: {
            if (ivhost::top_overlay() != ivhost::overlay_kind::none) return;
            if (pointer_target_at(x, y) != p.target) return;
            const int cx = p.target.x, cy = p.target.y;
            ivhost::call_as_app([&] {
                if (p.on == pointer_press::button) {
                    pointer_press_button(cx);
                    return;
                }
                pointer_cursor_to(cx, cy);
                pointer_open();
            });
            return;
        }
        case pointer_press::nothing:
            return;
    }
}

void core::pointer_cancel(double t) {
    if (!press_.held) return;
    catch_up(host_ms(t));
    press_ = {};
}

}  // namespace frontend
