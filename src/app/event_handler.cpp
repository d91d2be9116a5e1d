#include "app/event_handler.h"

#include <string.h>

#include "app/actions.h"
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
