#include "event_driver.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "check/app_check.h"
#include "game/game_state.h"
#include "inkview/host.h"
#include "ui/main_menu.h"
#include "ui/texts.h"

namespace quarn_fuzz {

namespace {

// The reader's keys, most likely to be picked, then any code at all.
constexpr int known_codes[] = {KEY_CODE_BACKSPACE, KEY_CODE_OK,    KEY_CODE_UP,   KEY_CODE_DOWN,
                               KEY_CODE_LEFT,      KEY_CODE_RIGHT, KEY_CODE_PLUS, KEY_CODE_MINUS,
                               KEY_CODE_MENU,      KEY_CODE_PREV,  KEY_CODE_NEXT, KEY_CODE_HOME,
                               KEY_CODE_BACK,      KEY_CODE_PREV2, KEY_CODE_NEXT2};
constexpr int known_count = sizeof known_codes / sizeof known_codes[0];

// The command ids of the menu as the game built it from its table at the
// last opening, level by level in order (so a new row is fuzzed too), then
// two ids that no item has. Only an open menu takes a choice, and an open
// menu is a built one.
int menu_id(uint8_t pick) {
    constexpr int room = MAIN_MENU_ITEMS + DIFFICULTY_MENU_ITEMS + 2;
    int ids[room];
    int n = 0, highest = 0;
    auto add = [&](const menu_item& m) {
        if (m.type != MENU_ITEM_COMMAND || n >= room - 2) return;
        ids[n++] = m.id;
        highest = std::max(highest, int(m.id));
    };
    for (const menu_item* item = main_menu; item->type != MENU_ITEM_END; ++item) {
        add(*item);
        if (item->type == MENU_ITEM_SUBMENU && item->submenu != nullptr)
            for (const menu_item* m = item->submenu; m->type != MENU_ITEM_END; ++m) add(*m);
    }
    ids[n++] = 0;
    ids[n++] = highest + 1;
    return ids[pick % n];
}

struct screen_size {
    int w, h;
};
constexpr screen_size screens[] = {{600, 800}, {758, 1024}, {480, 800}, {1072, 1448}};
// Screens no reader has: the smallest cells (8 and 9 pixels), a board wider
// or taller than the screen, and a layout pushed off it.
constexpr screen_size extreme_screens[] = {{100, 100}, {140, 140}, {2, 16384}, {3000, 40}};

struct byte_reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool more() const { return pos < size; }
    uint8_t next() { return pos < size ? data[pos++] : 0; }
};

constexpr int max_sessions = 8;

// What the settings file keeps across sessions.
struct kept_values {
    int32_t v[4 + 3 * DIFFICULTY_COUNT];
    static kept_values of_memory() {
        kept_values k{};
        int32_t* p = k.v;
        *p++ = g_game.difficulty;
        *p++ = g_game.question;
        *p++ = g_game.timer;
        *p++ = get_language();
        for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
            *p++ = g_game.best[d];
            *p++ = g_game.played[d];
            *p++ = g_game.won[d];
        }
        return k;
    }
    bool operator==(const kept_values& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

struct event_player : ivhost::front_end {
    byte_reader in;
    int step = 0;
    std::string fault;
    bool restarted = false;
    kept_values saved{};

    explicit event_player(byte_reader r) : in(r) {}

    bool check(const char* what) {
        std::string f = quarn_check::game_fault(g_game);
        if (f.empty()) f = quarn_check::shell_fault();
        if (f.empty()) f = quarn_check::panel_fault();
        if (f.empty()) f = quarn_check::closed_cell_fault();
        if (f.empty()) return true;
        char where[96];
        std::snprintf(where, sizeof where, "step %d (%s): ", step, what);
        fault = where + f;
        return false;
    }

    int key_code() {
        const uint8_t b = in.next();
        if (b < 0xF0) return known_codes[b % known_count];
        if (b < 0xFC) return in.next();
        // Codes far outside a byte, negative ones too.
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | in.next();
        return static_cast<int>(v);
    }

    void tap(int code) {
        ivhost::send_key(EVT_KEY_PRESS, code);
        ivhost::send_key(EVT_KEY_RELEASE, code);
    }

    // Arrow taps to the first closed cell without a mine, then OK. Only on
    // the game screen: elsewhere the taps would not move the cursor.
    const char* open_a_safe_cell() {
        const game_state& gs = g_game;
        if (key_test || ivhost::top_overlay() != ivhost::overlay_kind::none) return "safe open";
        if (gs.bar_focus) tap(KEY_CODE_DOWN);
        for (int32_t i = 0; gs.mines_placed && i < gs.cols * gs.rows; ++i) {
            if (gs.cells[i].mine || gs.cells[i].state != CELL_CLOSED) continue;
            const int32_t tx = i % gs.cols;
            const int32_t ty = i / gs.cols;
            while (gs.cursor_x != tx || gs.cursor_y != ty) {
                const int32_t x = gs.cursor_x;
                const int32_t y = gs.cursor_y;
                tap(x < tx   ? KEY_CODE_RIGHT
                    : x > tx ? KEY_CODE_LEFT
                    : y < ty ? KEY_CODE_DOWN
                             : KEY_CODE_UP);
                if (gs.cursor_x == x && gs.cursor_y == y) break;  // stuck: let OK decide
            }
            break;
        }
        tap(KEY_CODE_OK);
        return "safe open";
    }

    const char* one_step() {
        const uint8_t op = in.next();
        switch (op % 16) {
            case 0:
            case 1:
            case 2:
                ivhost::send_key(EVT_KEY_PRESS, key_code());
                return "press";
            case 3:
            case 4:
            case 5:
                ivhost::send_key(EVT_KEY_RELEASE, key_code());
                return "release";
            case 6:
                ivhost::send_key(EVT_KEY_REPEAT, key_code());
                return "repeat";
            case 7:
                // Short waits tell short presses from long ones.
                ivhost::advance_ms(in.next() * 5);
                return "wait";
            case 8:
                // Long waits reach the play clock and message time-outs.
                ivhost::advance_ms(in.next() * 100);
                return "long wait";
            case 9:
                ivhost::menu_choose(menu_id(in.next()));
                return "menu";
            case 10:
                ivhost::menu_cancel();
                return "menu cancel";
            case 11: {
                const uint8_t b = in.next() % 3;
                if (b == 0)
                    ivhost::dialog_cancel();
                else
                    ivhost::dialog_press(b);
                return "dialog";
            }
            case 12:
                ivhost::message_dismiss();
                return "dismiss";
            case 13:
                SetOrientation(in.next() % 4);
                ivhost::send_event(EVT_ORIENTATION);
                return "orientation";
            case 14:
                ivhost::send_event(EVT_SHOW);
                return "show";
            default: {
                const int type = in.next();
                // Codes below 16 are all alike to the app; they stand for a
                // player who knows the board, so that games are won too.
                if (type < 16) return open_a_safe_cell();
                // Events the app must leave alone; start and exit belong to
                // the main loop.
                if (type == EVT_START || type == EVT_EXIT) return "other event";
                ivhost::send_event(type, in.next(), in.next());
                return "other event";
            }
        }
    }

    void run() override {
        if (!check("start")) return;
        if (restarted && !(kept_values::of_memory() == saved)) {
            fault = "a restart did not load what the last session saved";
            return;
        }
        while (in.more() && ivhost::app_running()) {
            ++step;
            const char* what = one_step();
            if (!check(what)) return;
        }
        if (ivhost::app_running()) ivhost::exit_app();
    }
};

}  // namespace

std::string play_events(const uint8_t* data, size_t size) {
    byte_reader in{data, size};
    ivhost::options opt;
    opt.root = quarn_check::data_root();
    const uint8_t setup = in.next();
    const screen_size& s = (setup & 64) ? extreme_screens[setup & 3] : screens[setup & 3];
    opt.width = s.w;
    opt.height = s.h;
    if (setup & 4) {
        opt.has_language = true;
        opt.language = (setup & 8) ? "ru_RU" : "en";
    }
    // The wall clock of an ordinary day, just before a 32-bit time_t runs
    // out, at its start, and after it has wrapped on an old reader.
    static constexpr int64_t clocks[] = {1000000000, INT32_MAX - 20, 0, INT32_MIN + 5};
    opt.clock_start = clocks[(setup >> 4) & 3];
    std::error_code ec;
    std::filesystem::remove_all(opt.root + "/system", ec);

    // What a fresh process would have.
    reset_to_load_state();

    // When the player quits and input is left, the reader starts the game
    // again on the same data: what the last session saved must come back.
    event_player player(in);
    for (int session = 0; session < max_sessions; ++session) {
        ivhost::reset(opt);
        ivhost::set_front_end(&player);
        InkViewMain(event_handler);
        ivhost::set_front_end(nullptr);
        if (!player.fault.empty() || !player.in.more()) break;
        player.saved = kept_values::of_memory();
        player.restarted = true;
        reset_to_load_state();
    }
    // Nothing of this input stays allocated: libFuzzer runs an input once
    // more with a leak check when it allocated more than it freed, and
    // the stand-in's logs, timers and fonts would do that to every input.
    ivhost::reset(ivhost::options{});
    return player.fault;
}

}  // namespace quarn_fuzz
