#include "app/actions.h"

#include "app/key_test_screen.h"
#include "app/keys.h"
#include "game/game_state.h"
#include "platform/inkview_app.h"
#include "render/layout.h"
#include "render/redraw.h"
#include "ui/dialogs.h"
#include "ui/main_menu.h"
#include "ui/settings.h"
#include "ui/texts.h"

int32_t clock_armed = 0;

namespace {

constexpr int32_t WIN_TEXT_SIZE = 256;
constexpr int32_t WIN_MESSAGE_MS = 6000;
constexpr int32_t LOSS_MESSAGE_MS = 5000;
// Centred for a menu about 240 pixels wide, and at about the lower edge of
// the header, as if dropped from the bar the menu button sits in.
constexpr int32_t MENU_HALF_WIDTH = 120;
constexpr int32_t MENU_Y = 60;

// What OK does on each header button: the same as Menu, a long Menu and Back.
constexpr int32_t bar_action[] = {ACT_MENU, ACT_NEW_GAME, ACT_QUIT};
static_assert(BAR_MENU == 0 && BAR_NEW_GAME == 1 && BAR_EXIT == 2, "bar_action's order");

void arm_play_clock() {
    clock_armed = 1;
    SetHardTimer("quarn_tick", play_clock_tick, PLAY_CLOCK_MS);
}

// Only a running game asks before closing; anything else has nothing to lose.
void quit_rule() {
    if (g_game.phase == PHASE_PLAYING) {
        confirm_quit();
    } else {
        CloseApp();
    }
}

// Every new board starts here: the old board's clock stops first.
void start_board(int32_t difficulty, int32_t now) {
    stop_play_clock();
    request_redraw(set_difficulty(&g_game, difficulty, now));
}

void announce_end(int32_t now) {
    stop_play_clock();
    const int32_t seconds = elapsed_seconds(&g_game, now);
    if (g_game.phase != PHASE_WON) {
        Message(ICON_ERROR, get_text(TEXT_TITLE), get_text(TEXT_LOSS), LOSS_MESSAGE_MS);
        return;
    }
    char text[WIN_TEXT_SIZE];
    format_win_text(text, WIN_TEXT_SIZE, seconds);
    Message(ICON_INFO, get_text(TEXT_TITLE), text, WIN_MESSAGE_MS);
}

}  // namespace

int32_t format_win_text(char* buf, int32_t size, int32_t seconds) {
    if (buf == nullptr || size < 1) return 0;
    const int32_t best = g_game.best[g_game.difficulty];
    int n;
    if (g_game.new_record == 1) {
        n = format_text(buf, static_cast<size_t>(size), TEXT_WIN_RECORD, seconds);
    } else if (best > 0) {
        n = format_text(buf, static_cast<size_t>(size), TEXT_WIN_BEST, seconds, best);
    } else {
        n = format_text(buf, static_cast<size_t>(size), TEXT_WIN, seconds);
    }
    return n < 0 ? 0 : n;
}

namespace {

// One event, one reading of the clock: a bar button's action runs with it.
void act(int32_t action, int32_t now) {
    const int32_t was_over = is_game_over(&g_game);
    int32_t flags = 0;
    switch (action) {
        case ACT_UP:
            flags = move_cursor(&g_game, 0, -1);
            break;
        case ACT_DOWN:
            flags = move_cursor(&g_game, 0, 1);
            break;
        case ACT_LEFT:
            flags = move_cursor(&g_game, -1, 0);
            break;
        case ACT_RIGHT:
            flags = move_cursor(&g_game, 1, 0);
            break;
        case ACT_OPEN: {
            const int32_t button = selected_button(&g_game);
            if (button >= BAR_MENU && button <= BAR_EXIT) {
                act(bar_action[button], now);
                return;
            }
            flags = open_at_cursor(&g_game, now);
            if (g_game.phase == PHASE_PLAYING && !clock_armed) arm_play_clock();
            break;
        }
        case ACT_MARK:
            flags = mark_at_cursor(&g_game);
            break;
        case ACT_MENU:
            open_main_menu();
            return;
        case ACT_NEW_GAME:
            // A fresh board has not ended: no message can follow.
            start_board(g_game.difficulty, now);
            return;
        case ACT_QUIT:
            quit_rule();
            return;
        default:
            return;
    }
    // The board is on the panel before any message covers it.
    request_redraw(flags);
    if (was_over || !is_game_over(&g_game)) return;
    announce_end(now);
}

}  // namespace

void do_action(int32_t action) {
    if (action < ACT_UP || action > ACT_QUIT) return;
    act(action, platform_now());
}

void play_clock_tick() {
    clock_armed = 0;
    if (g_game.phase != PHASE_PLAYING) return;
    if (key_test) return;
    const int32_t now = platform_now();
    // Any non-zero option shows the clock, so any non-zero value refreshes it.
    if (g_game.timer != 0) redraw_header(&g_game, now);
    // The shown time stops at its cap: further ticks would push an unchanged
    // header for as long as the reader stays on.
    if (elapsed_seconds(&g_game, now) >= MAX_SECONDS) return;
    arm_play_clock();
}

void stop_play_clock() {
    // A clock that is not armed has no timer to cancel.
    if (!clock_armed) return;
    clock_armed = 0;
    ClearTimer(play_clock_tick);
}

namespace {

void new_game_command(int32_t now) {
    start_board(g_game.difficulty, now);
}

void question_command(int32_t) {
    // Marks already on the board stay; the label shows it next time.
    toggle_question_marks(&g_game);
}

void clock_command(int32_t now) {
    g_game.timer = g_game.timer == 0 ? 1 : 0;
    redraw_header(&g_game, now);
}

void language_command(int32_t) {
    set_language(1 - get_language());
    save_settings();
    request_redraw(REDRAW_ALL);
}

void rotate_command(int32_t) {
    SetOrientation(GetOrientation() == 0 ? 3 : 0);
    request_redraw(REDRAW_ALL);
}

void statistics_command(int32_t) {
    show_statistics();
}

void key_test_command(int32_t) {
    key_test_enter();
}

void about_command(int32_t) {
    show_about();
}

void quit_command(int32_t) {
    // Also during a game: the menu's quit does not ask.
    CloseApp();
}

// The main menu from top to bottom. A new item is one row here and its texts.
const menu_entry menu_table[] = {
    {MENU_ITEM_TITLE, 0, TEXT_TITLE, nullptr, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_NEW_GAME, TEXT_NEW_GAME, new_game_command, nullptr, nullptr},
    // The difficulties are the submenu's items (menu_handler).
    {MENU_ITEM_SUBMENU, MENU_DIFFICULTY, TEXT_DIFFICULTY, nullptr, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_QUESTION, TEXT_QUESTION_LABEL, question_command, &g_game.question,
     question_label},
    {MENU_ITEM_COMMAND, MENU_CLOCK, TEXT_CLOCK_LABEL, clock_command, &g_game.timer, clock_label},
    {MENU_ITEM_COMMAND, MENU_LANGUAGE, TEXT_LANGUAGE, language_command, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_ROTATE, TEXT_ROTATE, rotate_command, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_STATISTICS, TEXT_STATISTICS, statistics_command, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_KEY_TEST, TEXT_KEY_TEST, key_test_command, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_ABOUT, TEXT_ABOUT, about_command, nullptr, nullptr},
    {MENU_ITEM_SEPARATOR, 0, MENU_NO_TEXT, nullptr, nullptr, nullptr},
    // Closing is InkView's: the menu goes and nothing else happens.
    {MENU_ITEM_COMMAND, MENU_CLOSE, TEXT_CLOSE_MENU, nullptr, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_QUIT, TEXT_QUIT_GAME, quit_command, nullptr, nullptr},
};

constexpr int32_t MENU_ENTRIES = static_cast<int32_t>(sizeof menu_table / sizeof menu_table[0]);
static_assert(MENU_ENTRIES < MAIN_MENU_ITEMS, "main_menu must hold the table and the end item");

}  // namespace

void open_main_menu() {
    build_main_menu(menu_table, MENU_ENTRIES);
    // A hold cut short by the menu must not fire behind it.
    key_state_reset();
    ClearTimer(long_press_timer);
    OpenMenu(main_menu, MENU_NEW_GAME, get_layout()->screen_w / 2 - MENU_HALF_WIDTH, MENU_Y,
             menu_handler);
}

void menu_handler(int id) {
    const int32_t now = platform_now();
    if (id >= MENU_DIFFICULTY && id < MENU_DIFFICULTY + DIFFICULTY_COUNT) {
        // A new board even when the difficulty is the same.
        start_board(id - MENU_DIFFICULTY, now);
        return;
    }
    // Ids of no row, and rows without a command, do nothing.
    for (const menu_entry& e : menu_table) {
        if (e.id == id && e.command != nullptr) {
            e.command(now);
            return;
        }
    }
}
