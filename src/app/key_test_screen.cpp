#include "app/key_test_screen.h"

#include "app/actions.h"
#include "app/keys.h"
#include "platform/inkview_app.h"
#include "platform/inkview_screen.h"
#include "render/layout.h"
#include "render/primitives.h"
#include "render/redraw.h"
#include "ui/texts.h"

int32_t key_test = 0;

namespace {

// The key whose repeat left the screen, until its release: the player was
// holding it to leave, not to play, so the rest of the hold is not the game's.
struct leaving_hold {
    int32_t held;  // 1 while that key is down
    int32_t code;
};
leaving_hold g_leaving = {0, 0};

constexpr int32_t LINE_SIZE = 64;
constexpr int32_t HEADER_FONT_SIZE = 34;
constexpr int32_t HINT_FONT_SIZE = 20;
// Line height assumed when the header font reports none.
constexpr int32_t FALLBACK_LINE_HEIGHT = 40;
constexpr int32_t HINT_BOX_H = 30;

void leave_key_test() {
    key_test = 0;
    // The clock stays stopped until the next opening of a cell.
    request_redraw(REDRAW_ALL);
}

}  // namespace

void key_test_screen(int32_t code, const char* text) {
    screen_layout* lay = get_layout();
    // Measured before any font is opened here, so a first visit lays out
    // like the fallback height.
    const int32_t third = lay->screen_h / 3;
    int32_t hh = lay->header_font.height;
    if (hh <= 0) hh = FALLBACK_LINE_HEIGHT;
    // From a third of the way down: two lines in boxes 4 pixels taller than
    // the line at each edge, 8 pixels apart, then the hint 32 pixels lower.
    const int32_t box_h = hh + 8;
    const int32_t second_y = third + hh + 16;
    const int32_t third_y = third + 2 * hh + 56;

    if (lay->header_font.handle == nullptr) open_font_slot(&lay->header_font, HEADER_FONT_SIZE, 1);
    if (lay->hint_font.handle == nullptr) open_font_slot(&lay->hint_font, HINT_FONT_SIZE, 0);

    ClearScreen();
    char line[LINE_SIZE];
    format_text(line, sizeof line, TEXT_KEY_CODE, static_cast<int>(code));
    draw_text_centered(lay->header_font.handle, 0, third, lay->screen_w, box_h, line, COLOUR_BLACK);
    format_text(line, sizeof line, TEXT_KEY_EVENT, text != nullptr ? text : "-");
    draw_text_centered(lay->header_font.handle, 0, second_y, lay->screen_w, box_h, line,
                       COLOUR_BLACK);
    draw_text_centered(lay->hint_font.handle, 0, third_y, lay->screen_w, HINT_BOX_H,
                       get_text(TEXT_KEY_TEST_EXIT), COLOUR_DARK_GREY);
    screen_update(0, 0, lay->screen_w, lay->screen_h, PUSH_FAST);
}

void key_test_enter() {
    key_test = 1;
    key_test_hold_reset();
    stop_play_clock();
    key_test_screen(0, "-");
}

int key_test_key(int type, int code) {
    if (type == EVT_KEY_PRESS) {
        key_test_screen(code, get_text(TEXT_KEY_PRESS));
    } else if (type == EVT_KEY_RELEASE) {
        if (map_key(code) == LKEY_BACK) {
            leave_key_test();
        } else {
            key_test_screen(code, get_text(TEXT_KEY_RELEASE));
        }
    } else if (type == EVT_KEY_REPEAT) {
        // Holding any key is the way out for a reader without a Back key.
        g_leaving = {1, code};
        leave_key_test();
    }
    return 1;
}

int key_test_hold_event(int type, int code) {
    if (g_leaving.held == 0 || code != g_leaving.code) return 0;
    if (type == EVT_KEY_PRESS) {
        // Its release never came: this is a new press, and it plays.
        key_test_hold_reset();
        return 0;
    }
    if (type == EVT_KEY_RELEASE) key_test_hold_reset();
    return 1;
}

void key_test_hold_reset() {
    g_leaving = {0, 0};
}
