#include "app/event_handler.h"

#include <string.h>

#include "app/actions.h"
#include "app/app_view.h"
#include "app/key_test_screen.h"
#include "app/keys.h"
#include "game/game_state.h"
#include "platform/inkview_app.h"
#include "render/layout.h"
#include "render/redraw.h"
#include "ui/settings.h"
#include "ui/texts.h"

namespace {

void start_up() {
    fill_key_map();
    set_key_map(key_map, KEY_MAP_ENTRIES);
    key_state_reset();
    key_test_hold_reset();
    reset_game_state(&g_game);
    // The reader's language first; the settings file may override it.
    const char* language = nullptr;
    inkview_config* global = GetGlobalConfig();
    if (global != nullptr) language = ReadString(global, "language", nullptr);
    set_language(detect_language(language));
    load_settings();
    init_layout();
    new_game(&g_game, platform_now());
    layout_screen(&g_game);
}

void shut_down() {
    // Both timers go before the file is written, so nothing fires after.
    stop_play_clock();
    ClearTimer(long_press_timer);
    save_settings();
    close_fonts();
}

int route_key(int type, int code) {
    if (key_test) return key_test_key(type, code);
    if (key_test_hold_event(type, code) != 0) return 1;
    const int32_t lkey = map_key(code);
    // Unknown keys stay InkView's and leave any pending hold alone.
    if (lkey == LKEY_NONE) return 0;
    int32_t action = ACT_NONE;
    if (type == EVT_KEY_PRESS) {
        action = key_state_press(lkey);
        if (key_state.long_armed == 1) {
            SetHardTimer("quarn_long", long_press_timer, LONG_PRESS_MS);
        }
    } else if (type == EVT_KEY_REPEAT) {
        action = key_state_repeat(lkey);
    } else {
        ClearTimer(long_press_timer);
        action = key_state_release(lkey);
    }
    if (action != ACT_NONE) do_action(action);
    return 1;
}

}  // namespace

int event_handler(int type, int par1, int par2) {
    (void)par2;
    switch (type) {
        case EVT_START:
            start_up();
            return 0;
        case EVT_EXIT:
            shut_down();
            return 0;
        case EVT_SHOW:
            if (key_test) {
                key_test_screen(0, "-");
            } else {
                redraw_all(&g_game, platform_now());
            }
            return 0;
        case EVT_KEY_PRESS:
        case EVT_KEY_RELEASE:
        case EVT_KEY_REPEAT:
            return route_key(type, par1);
        case EVT_ORIENTATION:
            // The board replaces the key test screen until its next key.
            layout_screen(&g_game);
            redraw_all(&g_game, platform_now());
            return 0;
        default:
            return 0;
    }
}

void reset_to_load_state() {
    key_test = 0;
    key_test_hold_reset();
    clock_armed = 0;
    set_language(LANG_ENGLISH);
    memset(key_map, 0, sizeof key_map);
    set_key_map(nullptr, 0);
    key_state_reset();
    memset(&g_game, 0, sizeof g_game);
    // Forgets the font handles as init_layout does: closing them is the exit
    // event's work, and a run that was killed never got that event.
    memset(get_layout(), 0, sizeof(screen_layout));
    // The menu arrays and labels are rebuilt at every opening, so nothing of
    // them outlives a run.
}

static_assert(MAX_COLS <= QUARN_VIEW_MAX_COLS && MAX_ROWS <= QUARN_VIEW_MAX_ROWS &&
                  DIFFICULTY_COUNT <= QUARN_VIEW_MAX_DIFFICULTIES,
              "the exported view must hold the whole game");
static_assert(CELL_CLOSED == QUARN_VIEW_CELL_CLOSED && CELL_OPEN == QUARN_VIEW_CELL_OPEN &&
                  CELL_FLAG == QUARN_VIEW_CELL_FLAG && CELL_QUESTION == QUARN_VIEW_CELL_QUESTION &&
                  LOSS_NONE == QUARN_VIEW_LOSS_NONE && LOSS_EXPLODED == QUARN_VIEW_LOSS_EXPLODED &&
                  LOSS_WRONG_FLAG == QUARN_VIEW_LOSS_WRONG_FLAG,
              "the view's cell codes are the game's");
static_assert(sizeof(screen_layout::button_x) == QUARN_VIEW_BUTTONS * sizeof(int32_t),
              "the view holds every header button");

// Here, with the events, so that every binary with the handler has them.
extern "C" int32_t quarn_read_view(quarn_view* view, uint32_t size, int32_t now) {
    if (view == nullptr || size != sizeof(quarn_view)) return -1;
    const game_state& g = g_game;
    view->phase = g.phase;
    view->difficulty = g.difficulty;
    view->cols = g.cols;
    view->rows = g.rows;
    view->mines = g.mines;
    view->mines_placed = g.mines_placed;
    view->flags = g.flags;
    view->safe_left = g.safe_left;
    view->cursor_x = g.cursor_x;
    view->cursor_y = g.cursor_y;
    view->prev_x = g.prev_x;
    view->prev_y = g.prev_y;
    view->bar_focus = g.bar_focus;
    view->bar_selection = g.bar_selection;
    view->question = g.question;
    view->timer = g.timer;
    view->start_time = g.start_time;
    view->end_time = g.end_time;
    view->new_record = g.new_record;
    view->difficulty_count = DIFFICULTY_COUNT;
    for (int32_t d = 0; d < QUARN_VIEW_MAX_DIFFICULTIES; ++d) {
        const int32_t in = d < DIFFICULTY_COUNT ? 1 : 0;
        view->best[d] = in != 0 ? g.best[d] : 0;
        view->played[d] = in != 0 ? g.played[d] : 0;
        view->won[d] = in != 0 ? g.won[d] : 0;
    }
    view->language = get_language();
    view->key_test = key_test;
    view->clock_armed = clock_armed;
    view->elapsed = elapsed_seconds(&g, now);
    for (int32_t i = 0; i < QUARN_VIEW_MAX_CELLS; ++i) {
        if (i >= MAX_CELLS) {
            view->cells[i] = quarn_view_cell{0, 0, 0, 0};
            continue;
        }
        const board_cell& c = g.cells[i];
        view->cells[i] = quarn_view_cell{c.mine, c.state, c.adjacent, c.loss};
    }
    const screen_layout* l = get_layout();
    view->screen_w = l->screen_w;
    view->screen_h = l->screen_h;
    view->header_h = l->header_h;
    view->cell_size = l->cell_size;
    view->board_x = l->board_x;
    view->board_y = l->board_y;
    view->board_w = l->board_w;
    view->board_h = l->board_h;
    view->hint_y = l->hint_y;
    for (int32_t b = 0; b < QUARN_VIEW_BUTTONS; ++b) view->button_x[b] = l->button_x[b];
    view->button_y = l->button_y;
    view->button_w = l->button_w;
    view->button_h = l->button_h;
    return 0;
}

extern "C" void quarn_reset_to_load_state() {
    reset_to_load_state();
}
