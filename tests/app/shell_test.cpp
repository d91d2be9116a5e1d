// The shell in-process on the stand-in: what the e2e scripts cannot see or
// reach (events other than keys, the key test lines, texts cut by buffers).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "app/keys.h"
#include "game/game_state.h"
#include "inkview/host.h"
#include "render/layout.h"
#include "ui/dialogs.h"
#include "ui/main_menu.h"
#include "ui/texts.h"

namespace {

// ---- key rules -----------------------------------------------------------

enum step_kind { PRESS, REPEAT, RELEASE, LONG };
struct step {
    step_kind kind;
    int32_t lkey;  // unused for LONG
    int32_t action;
};
struct key_case {
    const char* name;
    std::vector<step> steps;
};

int32_t run_step(const step& s) {
    switch (s.kind) {
        case PRESS:
            return key_state_press(s.lkey);
        case REPEAT:
            return key_state_repeat(s.lkey);
        case RELEASE:
            return key_state_release(s.lkey);
        case LONG:
            return key_state_long();
    }
    return -1;
}

TEST(KeyRules, SequencesGiveTheirActions) {
    const std::vector<key_case> cases = {
        {"ok short", {{PRESS, LKEY_OK, 0}, {RELEASE, LKEY_OK, ACT_OPEN}}},
        {"ok long", {{PRESS, LKEY_OK, 0}, {LONG, 0, ACT_MARK}, {RELEASE, LKEY_OK, 0}}},
        {"ok repeat first",
         {{PRESS, LKEY_OK, 0},
          {REPEAT, LKEY_OK, ACT_MARK},
          {LONG, 0, 0},
          {REPEAT, LKEY_OK, 0},
          {RELEASE, LKEY_OK, 0}}},
        {"ok timer first",
         {{PRESS, LKEY_OK, 0}, {LONG, 0, ACT_MARK}, {REPEAT, LKEY_OK, 0}, {RELEASE, LKEY_OK, 0}}},
        {"menu short", {{PRESS, LKEY_MENU, 0}, {RELEASE, LKEY_MENU, ACT_MENU}}},
        {"menu long",
         {{PRESS, LKEY_MENU, 0}, {LONG, 0, ACT_NEW_GAME}, {LONG, 0, 0}, {RELEASE, LKEY_MENU, 0}}},
        {"menu repeat", {{PRESS, LKEY_MENU, 0}, {REPEAT, LKEY_MENU, ACT_NEW_GAME}}},
        {"back held",
         {{PRESS, LKEY_BACK, 0},
          {REPEAT, LKEY_BACK, 0},
          {LONG, 0, 0},
          {RELEASE, LKEY_BACK, ACT_QUIT}}},
        {"arrows",
         {{PRESS, LKEY_UP, ACT_UP},
          {REPEAT, LKEY_UP, ACT_UP},
          {RELEASE, LKEY_UP, 0},
          {PRESS, LKEY_DOWN, ACT_DOWN},
          {PRESS, LKEY_LEFT, ACT_LEFT},
          {REPEAT, LKEY_RIGHT, ACT_RIGHT},
          {LONG, 0, 0}}},
        {"up inside ok",
         {{PRESS, LKEY_OK, 0},
          {PRESS, LKEY_UP, ACT_UP},
          {LONG, 0, 0},
          {RELEASE, LKEY_UP, 0},
          {RELEASE, LKEY_OK, 0}}},
        {"ok released after another key's release",
         {{PRESS, LKEY_OK, 0}, {PRESS, LKEY_MENU, 0}, {RELEASE, LKEY_OK, 0}}},
        {"release without press", {{RELEASE, LKEY_OK, 0}, {RELEASE, LKEY_BACK, 0}}},
        {"timer with nothing held", {{LONG, 0, 0}}},
        // A repeat of OK takes over the hold even after another key.
        {"repeat after other press",
         {{PRESS, LKEY_UP, ACT_UP}, {REPEAT, LKEY_OK, ACT_MARK}, {RELEASE, LKEY_OK, 0}}},
        // Back's repeat leaves the record alone, so the release still quits.
        {"back repeat keeps back",
         {{PRESS, LKEY_BACK, 0}, {REPEAT, LKEY_BACK, 0}, {RELEASE, LKEY_BACK, ACT_QUIT}}},
    };
    for (const key_case& c : cases) {
        key_state_reset();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(run_step(c.steps[i]), c.steps[i].action) << c.name << ", step " << i;
        }
    }
}

TEST(KeyRules, OnlyOkAndMenuAskForTheTimer) {
    for (int32_t lkey = LKEY_UP; lkey <= LKEY_BACK; ++lkey) {
        key_state_reset();
        key_state_press(lkey);
        EXPECT_EQ(key_state.long_armed, lkey == LKEY_OK || lkey == LKEY_MENU ? 1 : 0) << lkey;
        EXPECT_EQ(key_state.key, lkey);
        key_state_release(lkey);
        EXPECT_EQ(key_state.key, 0);
        EXPECT_EQ(key_state.long_armed, 0);
    }
}

TEST(KeyMap, FifteenCodesAndNothingElse) {
    fill_key_map();
    set_key_map(key_map, KEY_MAP_ENTRIES);
    const int32_t want[][2] = {{0x11, LKEY_UP},    {0x12, LKEY_DOWN}, {0x13, LKEY_LEFT},
                               {0x14, LKEY_RIGHT}, {0x0A, LKEY_OK},   {0x17, LKEY_MENU},
                               {0x1B, LKEY_BACK},  {0x18, LKEY_LEFT}, {0x19, LKEY_RIGHT},
                               {0x1C, LKEY_UP},    {0x1D, LKEY_DOWN}, {0x15, LKEY_UP},
                               {0x16, LKEY_DOWN},  {0x1A, LKEY_BACK}, {0x08, LKEY_BACK}};
    for (const auto& w : want) {
        EXPECT_EQ(map_key(w[0]), w[1]) << w[0];
    }
    for (int32_t code : {0, 1, 0x09, 0x0B, 0x10, 0x1E, 0x20, -1, 0x111, 0x7FFFFFFF}) {
        EXPECT_EQ(map_key(code), LKEY_NONE) << code;
    }
    // Nothing registered: every code is unknown.
    set_key_map(key_map, 0);
    EXPECT_EQ(map_key(0x0A), LKEY_NONE);
    set_key_map(nullptr, 15);
    EXPECT_EQ(map_key(0x0A), LKEY_NONE);
    // The first matching entry wins.
    const key_map_entry twice[] = {{5, LKEY_OK}, {5, LKEY_BACK}};
    set_key_map(twice, 2);
    EXPECT_EQ(map_key(5), LKEY_OK);
    set_key_map(key_map, KEY_MAP_ENTRIES);
}

// ---- the app on the stand-in ----------------------------------------------

struct recorder : ivhost::observer {
    std::vector<std::string> seen;
    void on_message(int icon, const std::string& title, const std::string& text, int) override {
        seen.push_back("message " + std::to_string(icon) + " " + title + " | " + text);
    }
    void on_timer_set(const std::string& name, int ms) override {
        seen.push_back("set " + name + " " + std::to_string(ms));
    }
    void on_timer_clear(const std::string& name) override { seen.push_back("clear " + name); }
    void on_update(const ivhost::update_record& u) override {
        seen.push_back("update " + std::to_string(int(u.mode)));
    }
    void on_close() override { seen.push_back("close"); }
};

class Shell : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quarn-shell-XXXXXX";
        root_ = mkdtemp(tmpl);
        ivhost::options opt;
        opt.root = root_;
        ivhost::reset(opt);
        ivhost::set_observer(&rec_);
        reset_to_load_state();
        InkViewMain(event_handler);
        rec_.seen.clear();
        ivhost::clear_draw_log();
    }
    void TearDown() override {
        ivhost::exit_app();
        ivhost::set_observer(nullptr);
        ivhost::set_draw_log(false);
        std::string cmd = "rm -rf '" + root_ + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }

    // DrawTextRect calls of the log as "y h colour text", the colour being
    // the one the SetFont before it chose.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        int colour = -1;
        for (const ivhost::draw_call& c : ivhost::draw_log()) {
            if (c.op == "SetFont" && !c.args.empty()) colour = c.args.back();
            if (c.op != "DrawTextRect") continue;
            char hex[16];
            std::snprintf(hex, sizeof hex, "%06X", colour);
            out.push_back(std::to_string(c.args[1]) + " " + std::to_string(c.args[3]) + " " + hex +
                          " " + c.text);
        }
        return out;
    }

    std::string root_;
    recorder rec_;
};

TEST_F(Shell, OtherEventsAreIgnored) {
    const game_state before = g_game;
    for (int type : {0, 1, 20, 24, 27, 29, 30, 31, 33, 40, -1}) {
        EXPECT_EQ(ivhost::send_event(type, 0x0A, 0), 0) << type;
    }
    EXPECT_TRUE(rec_.seen.empty());
    EXPECT_EQ(g_game.phase, before.phase);
    EXPECT_EQ(g_game.cursor_x, before.cursor_x);
}

TEST_F(Shell, KeyResults) {
    EXPECT_EQ(ivhost::send_key(EVT_KEY_PRESS, 0x01), 0);
    EXPECT_EQ(ivhost::send_key(EVT_KEY_RELEASE, 0x01), 0);
    EXPECT_EQ(ivhost::send_key(EVT_KEY_REPEAT, 0x01), 0);
    EXPECT_TRUE(rec_.seen.empty());
    EXPECT_EQ(ivhost::send_key(EVT_KEY_PRESS, 0x13), 1);
    EXPECT_EQ(ivhost::send_key(EVT_KEY_RELEASE, 0x13), 1);
    EXPECT_EQ(g_game.cursor_x, 3);
    // While the key test screen is on, every key is taken, known or not.
    key_test_enter();
    for (int type : {EVT_KEY_PRESS, EVT_KEY_RELEASE}) {
        EXPECT_EQ(ivhost::send_key(type, 0x01), 1) << type;
    }
    EXPECT_EQ(key_test, 1);
    EXPECT_EQ(ivhost::send_key(EVT_KEY_REPEAT, 0x01), 1);
    EXPECT_EQ(key_test, 0);
}

// Holding a key until it repeats leaves the key test screen; the player held
// it to leave, so the rest of that hold (more repeats, a wait past the long
// press, its release) does nothing and is taken, whatever the key. The next
// press of it plays as usual, and other keys play meanwhile.
TEST_F(Shell, TheHoldThatLeavesTheKeyTestDoesNothingMore) {
    const struct {
        const char* name;
        int code;
        int next_tap;  // what the next press and release of it give
    } cases[] = {
        {"ok", KEY_CODE_OK, 1},
        {"menu", KEY_CODE_MENU, 1},
        {"up", KEY_CODE_UP, 1},
        {"unmapped", 0x30, 0},
    };
    for (const auto& c : cases) {
        // A game in progress, the cursor on a closed cell.
        ivhost::exit_app();
        reset_to_load_state();
        ivhost::options opt;
        opt.root = root_;
        ivhost::reset(opt);
        ivhost::set_observer(&rec_);
        InkViewMain(event_handler);
        ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
        ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_OK);
        ASSERT_EQ(g_game.phase, PHASE_PLAYING) << c.name;
        for (int i = 0;
             i < 8 &&
             g_game.cells[g_game.cursor_y * g_game.cols + g_game.cursor_x].state != CELL_CLOSED;
             ++i) {
            ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_DOWN);
            ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_DOWN);
        }
        ASSERT_EQ(g_game.cells[g_game.cursor_y * g_game.cols + g_game.cursor_x].state, CELL_CLOSED)
            << c.name;
        key_test_enter();
        EXPECT_EQ(ivhost::send_key(EVT_KEY_PRESS, c.code), 1) << c.name;
        EXPECT_EQ(ivhost::send_key(EVT_KEY_REPEAT, c.code), 1) << c.name;
        ASSERT_EQ(key_test, 0) << c.name;
        const game_state left = g_game;
        rec_.seen.clear();
        EXPECT_EQ(ivhost::send_key(EVT_KEY_REPEAT, c.code), 1) << c.name;
        ivhost::advance_ms(600);
        EXPECT_EQ(ivhost::send_key(EVT_KEY_REPEAT, c.code), 1) << c.name;
        EXPECT_EQ(ivhost::send_key(EVT_KEY_REPEAT, c.code), 1) << c.name;
        EXPECT_EQ(ivhost::send_key(EVT_KEY_RELEASE, c.code), 1) << c.name;
        EXPECT_EQ(std::memcmp(&g_game, &left, sizeof g_game), 0) << c.name;
        EXPECT_EQ(rec_.seen, std::vector<std::string>{}) << c.name;
        EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none) << c.name;
        EXPECT_EQ(key_state.key, 0) << c.name;

        // Over: the key is the game's again.
        EXPECT_EQ(ivhost::send_key(EVT_KEY_PRESS, c.code), c.next_tap) << c.name;
        EXPECT_EQ(ivhost::send_key(EVT_KEY_RELEASE, c.code), c.next_tap) << c.name;
        if (c.code == KEY_CODE_MENU) {
            EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::menu) << c.name;
            ivhost::menu_cancel();
        } else if (c.next_tap == 1) {
            EXPECT_NE(std::memcmp(&g_game, &left, sizeof g_game), 0) << c.name;
        }
    }
}

// Other keys play while the hold that left goes on, and a press of the held
// key whose release never came is a new press.
TEST_F(Shell, OtherKeysPlayWhileTheLeavingHoldLastsAndANewPressEndsIt) {
    key_test_enter();
    ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_REPEAT, KEY_CODE_OK);
    ASSERT_EQ(key_test, 0);
    const int32_t x = g_game.cursor_x;
    EXPECT_EQ(ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_RIGHT), 1);
    EXPECT_EQ(ivhost::send_key(EVT_KEY_REPEAT, KEY_CODE_RIGHT), 1);
    EXPECT_EQ(ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_RIGHT), 1);
    EXPECT_EQ(g_game.cursor_x, x + 2);
    EXPECT_EQ(ivhost::send_key(EVT_KEY_REPEAT, KEY_CODE_OK), 1);
    EXPECT_EQ(g_game.cells[g_game.cursor_y * g_game.cols + g_game.cursor_x].state, CELL_CLOSED);
    // The release was lost: the next press and its long hold mark.
    ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_REPEAT, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_OK);
    EXPECT_EQ(g_game.cells[g_game.cursor_y * g_game.cols + g_game.cursor_x].state, CELL_FLAG);
}

TEST_F(Shell, KeyTestLines) {
    ivhost::set_draw_log(true);
    screen_layout* lay = get_layout();
    lay->header_font.height = 30;
    ivhost::clear_draw_log();
    ivhost::send_key(EVT_KEY_PRESS, 0x30);  // not in the key map: shown anyway
    EXPECT_TRUE(texts().empty());           // the game screen takes nothing
    key_test_enter();
    ivhost::send_key(EVT_KEY_PRESS, 0x0A);
    ivhost::send_key(EVT_KEY_RELEASE, 0x30);
    // Three lines per picture: boxes at a third of 800 and below it.
    const std::vector<std::string> want = {
        "266 38 000000 code: 0",
        "312 38 000000 event: -",
        "382 30 404040 exit - the Back key",
        "266 38 000000 code: 10",
        "312 38 000000 event: press",
        "382 30 404040 exit - the Back key",
        "266 38 000000 code: 48",
        "312 38 000000 event: release",
        "382 30 404040 exit - the Back key",
    };
    EXPECT_EQ(texts(), want);

    // A header font reporting no height: the lines are placed for 40.
    lay->header_font.height = 0;
    set_language(LANG_RUSSIAN);
    ivhost::clear_draw_log();
    key_test_screen(27, nullptr);
    const std::vector<std::string> ru = {"266 48 000000 код: 27", "322 48 000000 событие: -",
                                         "402 30 404040 выход - кнопка Back или Назад"};
    EXPECT_EQ(texts(), ru);
    set_language(LANG_ENGLISH);
}

// Only an empty slot is opened, the header one bold at 34 and the hint one
// regular at 20; a font the layout opened is kept. An empty slot is as after
// a start whose layout found no font: without a height, so the first picture
// is placed for a line of 40, measured before the opening.
TEST_F(Shell, KeyTestOpensOnlyEmptySlots) {
    struct {
        const char* name;
        bool header_empty, hint_empty;
        std::vector<std::string> want;  // "size first-name" of each OpenFont
        const char* first_text;         // when placed for 40
    } cases[] = {
        {"both empty",
         true,
         true,
         {"34 LiberationSans-Bold", "20 LiberationSans"},
         "266 48 000000 code: 0"},
        {"header empty", true, false, {"34 LiberationSans-Bold"}, "266 48 000000 code: 0"},
        {"hint empty", false, true, {"20 LiberationSans"}, nullptr},
        {"both held", false, false, {}, nullptr},
    };
    screen_layout* lay = get_layout();
    for (const auto& c : cases) {
        key_test = 0;
        layout_screen(&g_game);
        font_slot* slots[] = {&lay->header_font, &lay->hint_font};
        const bool empty[] = {c.header_empty, c.hint_empty};
        for (int i = 0; i < 2; ++i) {
            if (!empty[i]) continue;
            CloseFont(slots[i]->handle);
            slots[i]->handle = nullptr;
            slots[i]->height = 0;
        }
        ivhost::set_draw_log(true);
        ivhost::clear_draw_log();
        key_test_enter();
        std::vector<std::string> opened;
        std::string last;
        for (const ivhost::draw_call& d : ivhost::draw_log()) {
            if (d.op != "OpenFont") continue;
            // The first name tried for each size tells bold from regular.
            const std::string entry = std::to_string(d.args[0]) + " " + d.text;
            if (opened.empty() || opened.back().compare(0, 3, entry.substr(0, 3)) != 0) {
                opened.push_back(entry);
            }
        }
        EXPECT_EQ(opened, c.want) << c.name;
        if (c.first_text) {
            EXPECT_EQ(texts().front(), c.first_text) << c.name;
        }
        EXPECT_NE(lay->header_font.handle, nullptr) << c.name;
        EXPECT_NE(lay->hint_font.handle, nullptr) << c.name;
        ivhost::set_draw_log(false);
    }
    key_test = 0;
}

TEST_F(Shell, ExitClosesFontsAndClearsTimers) {
    ivhost::send_key(EVT_KEY_PRESS, 0x0A);
    ivhost::send_key(EVT_KEY_RELEASE, 0x0A);
    ASSERT_EQ(clock_armed, 1);
    rec_.seen.clear();
    ivhost::exit_app();
    EXPECT_EQ(rec_.seen, (std::vector<std::string>{"clear quarn_tick", "clear quarn_long"}));
    EXPECT_EQ(clock_armed, 0);
    EXPECT_EQ(get_layout()->cell_font.handle, nullptr);
    EXPECT_EQ(get_layout()->header_font.handle, nullptr);
    EXPECT_EQ(get_layout()->hint_font.handle, nullptr);
}

TEST_F(Shell, StoppingTheClockCancelsOnlyAnArmedOne) {
    // Every cancel is a call the platform sees: none for a clock not running.
    stop_play_clock();
    key_test_enter();
    key_test = 0;
    EXPECT_EQ(rec_.seen, std::vector<std::string>{"update 1"});
    rec_.seen.clear();
    ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_OK);
    ASSERT_EQ(clock_armed, 1);
    rec_.seen.clear();
    stop_play_clock();
    stop_play_clock();
    EXPECT_EQ(rec_.seen, std::vector<std::string>{"clear quarn_tick"});
    EXPECT_EQ(clock_armed, 0);
}

TEST_F(Shell, ResetToLoadStateForgetsTheLastRun) {
    ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_MENU);  // a hold in progress
    set_language(LANG_RUSSIAN);
    key_test = 1;
    ivhost::exit_app();
    key_test = 1;
    clock_armed = 1;
    key_state.key = LKEY_MENU;
    reset_to_load_state();
    EXPECT_EQ(key_test, 0);
    EXPECT_EQ(clock_armed, 0);
    EXPECT_EQ(get_language(), LANG_ENGLISH);
    EXPECT_EQ(key_state.key, 0);
    EXPECT_EQ(key_state.handled, 0);
    EXPECT_EQ(key_state.long_armed, 0);
    EXPECT_EQ(map_key(KEY_CODE_OK), LKEY_NONE);  // no map until start-up fills one
    EXPECT_EQ(key_map[0].code, 0);
    const game_state zero_game{};
    EXPECT_EQ(std::memcmp(&g_game, &zero_game, sizeof g_game), 0);
    EXPECT_EQ(get_layout()->partial_update_count, 0);
    EXPECT_EQ(get_layout()->cell_size, 0);
    EXPECT_EQ(get_layout()->cell_font.handle, nullptr);
}

TEST_F(Shell, OnlyTheFirstDialogButtonQuits) {
    for (int button : {0, 2, 3, -1}) quit_dialog_handler(button);
    EXPECT_TRUE(rec_.seen.empty());
    EXPECT_TRUE(ivhost::app_running());
    quit_dialog_handler(1);
    EXPECT_EQ(rec_.seen.front(), "close");
    EXPECT_FALSE(ivhost::app_running());
}

TEST_F(Shell, ActionsOutsideTheRangeDoNothing) {
    for (int32_t a : {0, -1, 10, 100}) do_action(a);
    EXPECT_TRUE(rec_.seen.empty());
}

// The menu's rotation turns the portrait screen to landscape 3, then back.
TEST_F(Shell, MenuRotatesToThreeAndBack) {
    for (int want : {3, 0, 3}) {
        do_action(ACT_MENU);
        ASSERT_TRUE(ivhost::menu_choose(MENU_ROTATE));
        EXPECT_EQ(GetOrientation(), want);
    }
}

// The title and the separator (id 0), Close and ids of no item do nothing.
TEST_F(Shell, MenuIdsWithoutACommandDoNothing) {
    const game_state before = g_game;
    for (int id : {0, MENU_CLOSE, MENU_DIFFICULTY + 4, MENU_QUIT + 1, -1, 65536 + MENU_QUIT})
        menu_handler(id);
    EXPECT_TRUE(rec_.seen.empty());
    EXPECT_TRUE(ivhost::app_running());
    EXPECT_EQ(std::memcmp(&before, &g_game, sizeof g_game), 0);
}

// ---- statistics ------------------------------------------------------------

TEST(Statistics, LinesThatDoNotFitAreLeftOutWhole) {
    reset_game_state(&g_game);
    set_language(LANG_ENGLISH);
    const std::string l0 = "Beginner: games 0, won 0, record -\n";
    const std::string l1 = "Intermediate: games 0, won 0, record -\n";
    const std::string l2 = "Expert: games 0, won 0, record -\n";
    const std::string l3 = "Huge: games 0, won 0, record -\n";
    struct {
        int32_t size;
        std::string want;
    } cases[] = {
        {512, l0 + l1 + l2 + l3},
        // Expert does not fit, the shorter Huge line after it still does.
        {int32_t(l0.size() + l1.size() + l2.size()), l0 + l1 + l3},
        // Room for exactly the first line and its terminator is not room.
        {int32_t(l0.size()), l2},
        {int32_t(l0.size() + 1), l0},
        {1, ""},
    };
    for (const auto& c : cases) {
        char buf[512];
        const int32_t n = format_statistics(buf, c.size);
        EXPECT_EQ(std::string(buf), c.want) << c.size;
        EXPECT_EQ(n, int32_t(c.want.size()));
    }
}

TEST(Statistics, ExtremeRecords) {
    reset_game_state(&g_game);
    set_language(LANG_RUSSIAN);
    g_game.best[3] = INT32_MAX;
    g_game.played[3] = INT32_MIN;
    g_game.won[3] = INT32_MAX;
    g_game.best[0] = -1;
    char buf[STATISTICS_TEXT_SIZE];
    format_statistics(buf, STATISTICS_TEXT_SIZE);
    EXPECT_EQ(std::string(buf),
              "Новичок: игр 0, побед 0, рекорд -\n"
              "Любитель: игр 0, побед 0, рекорд -\n"
              "Профи: игр 0, побед 0, рекорд -\n"
              "Огромное: игр -2147483648, побед 2147483647, рекорд 2147483647 с\n");
    set_language(LANG_ENGLISH);
}

}  // namespace
