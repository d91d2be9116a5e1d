// Pointer play through the front-end core on the real game: taps, long
// presses and right clicks on the board, the bar's buttons, the messages,
// the quit dialog and the menu, on a clock the tests move themselves. The
// game's mines are read from its record once the first cell is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/key_test_screen.h"
#include "check/app_check.h"
#include "front_end_core.h"
#include "game/game_state.h"
#include "game_app.h"
#include "game_fixture.h"
#include "inkview/host.h"
#include "render/layout.h"
#include "ui/main_menu.h"

namespace {

constexpr double t0 = 5000.0;

struct point {
    int x, y;
};

class Pointer : public game_fixture {
  protected:
    void SetUp() override {
        game_fixture::SetUp();
        if (HasFatalFailure()) return;
        start();
    }
    // A fresh load on the same clock: the same seed, the same mines.
    void start() {
        ivhost::kill_app();
        core.set_flash(false);
        t = t0;
        ASSERT_TRUE(core.start(opt, frontend::game_app(), t));
    }

    // The middle of a cell and of a bar button, as the panel shows them now.
    static point cell(int cx, int cy) {
        const screen_layout* l = get_layout();
        return {l->board_x + cx * l->cell_size + l->cell_size / 2,
                l->board_y + cy * l->cell_size + l->cell_size / 2};
    }
    static point button(int b) {
        const screen_layout* l = get_layout();
        return {l->button_x[b] + l->button_w / 2, l->button_y + l->button_h / 2};
    }
    static uint8_t state_of(int cx, int cy) { return cell_at(&g_game, cx, cy)->state; }

    void press(point p, int button = 0) { core.pointer_down(p.x, p.y, button, t); }
    void release(point p) { core.pointer_up(p.x, p.y, t); }
    void wait(double ms) {
        t += ms;
        core.step(t);
    }
    // A press held `hold` ms and let go where it began, then a pause.
    void tap(point p, int button = 0, double hold = 40) {
        press(p, button);
        wait(hold);
        release(p);
        wait(300);
    }
    void key(int code, double hold = 40) {
        core.key_down(1, code, t);
        wait(hold);
        core.key_up(1, t);
        wait(300);
    }
    // The first cell opened: the mines are on the board from then on.
    void open_first() {
        tap(cell(4, 4));
        ASSERT_EQ(g_game.phase, PHASE_PLAYING);
    }
    std::vector<point> mines() const {
        std::vector<point> out;
        for (int y = 0; y < g_game.rows; ++y)
            for (int x = 0; x < g_game.cols; ++x)
                if (cell_at(&g_game, x, y)->mine) out.push_back({x, y});
        return out;
    }
    // A point of the panel where the top overlay's spot passes `test`.
    template <class F>
    bool find_spot(F test, point* at) {
        for (int y = 1; y < ivhost::height(); y += 6)
            for (int x = 1; x < ivhost::width(); x += 6)
                if (test(ivhost::overlay_at(x, y))) {
                    *at = {x, y};
                    return true;
                }
        return false;
    }

    frontend::core core;
    double t = t0;
};

// A press on a cell, by how long, with which button and where it ends.
TEST_F(Pointer, APressOnACellOpensOrMarksIt) {
    enum ending { here, elsewhere, cancelled };
    struct press_case {
        const char* what;
        int button;
        double hold;
        ending end;
        uint8_t state;  // of the cell pressed, afterwards
    } cases[] = {
        {"a tap opens", 0, 40, here, CELL_OPEN},
        {"held just short of a long press, a tap", 0, 549, here, CELL_OPEN},
        {"a long press flags", 0, 550, here, CELL_FLAG},
        {"held on long, still one flag", 0, 2000, here, CELL_FLAG},
        {"a right click flags", 1, 40, here, CELL_FLAG},
        {"let go on another cell: nothing", 0, 40, elsewhere, CELL_CLOSED},
        {"a long press let go elsewhere still flags", 0, 600, elsewhere, CELL_FLAG},
        {"cancelled: nothing", 0, 40, cancelled, CELL_CLOSED},
        {"another button: nothing", 2, 40, here, CELL_CLOSED},
    };
    for (const press_case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        press(cell(2, 6), c.button);
        wait(c.hold);
        if (c.end == here) release(cell(2, 6));
        if (c.end == elsewhere) release(cell(3, 6));
        if (c.end == cancelled) core.pointer_cancel(t);
        wait(300);
        EXPECT_EQ(state_of(2, 6), c.state);
        // The cursor went to the cell pressed, whatever became of the press.
        EXPECT_EQ(g_game.cursor_x, c.button < 2 ? 2 : 4);
        EXPECT_EQ(g_game.cursor_y, c.button < 2 ? 6 : 4);
        EXPECT_EQ(g_game.bar_focus, 0);
    }
}

// The long press comes from step() while the pointer is held, at the app's
// long-press time, and step() says when.
TEST_F(Pointer, ALongPressIsDueAtTheLongPressTime) {
    press(cell(1, 1));
    EXPECT_EQ(core.step(t), t + 550);
    core.step(t + 549);
    EXPECT_EQ(state_of(1, 1), CELL_CLOSED);
    core.step(t + 550);
    EXPECT_EQ(state_of(1, 1), CELL_FLAG);
    EXPECT_EQ(core.step(t + 550), -1);
    core.pointer_up(cell(1, 1).x, cell(1, 1).y, t + 900);
    EXPECT_EQ(state_of(1, 1), CELL_FLAG);
}

TEST_F(Pointer, RightClicksGoFlagQuestionNone) {
    open_first();
    point c{-1, -1};
    for (const point& m : mines()) c = m;
    const uint8_t expected[] = {CELL_FLAG, CELL_QUESTION, CELL_CLOSED, CELL_FLAG};
    for (uint8_t e : expected) {
        tap(cell(c.x, c.y), 1);
        EXPECT_EQ(state_of(c.x, c.y), e);
    }
}

// Tapping a flag does nothing, as OK does nothing there; tapping an open
// number whose mines are all flagged opens its other neighbours.
TEST_F(Pointer, TapsOnFlagsAndNumbersDoWhatOkDoes) {
    open_first();
    point flagged{-1, -1}, number{-1, -1};
    for (int y = 0; y < g_game.rows && number.x < 0; ++y)
        for (int x = 0; x < g_game.cols && number.x < 0; ++x) {
            if (state_of(x, y) != CELL_OPEN || cell_at(&g_game, x, y)->adjacent == 0) continue;
            int32_t n[8];
            const int32_t k = neighbours_of(&g_game, x, y, n);
            bool closed_safe = false;
            for (int i = 0; i < k; ++i)
                closed_safe = closed_safe ||
                              (!g_game.cells[n[i]].mine && g_game.cells[n[i]].state == CELL_CLOSED);
            if (closed_safe) number = {x, y};
        }
    ASSERT_GE(number.x, 0) << "no open number beside a closed safe cell";
    int32_t n[8];
    const int32_t k = neighbours_of(&g_game, number.x, number.y, n);
    for (int i = 0; i < k; ++i)
        if (g_game.cells[n[i]].mine) {
            flagged = {n[i] % g_game.cols, n[i] / g_game.cols};
            tap(cell(flagged.x, flagged.y), 1);
        }
    tap(cell(flagged.x, flagged.y));
    EXPECT_EQ(state_of(flagged.x, flagged.y), CELL_FLAG);
    EXPECT_EQ(g_game.phase, PHASE_PLAYING);
    tap(cell(number.x, number.y));
    for (int i = 0; i < k; ++i)
        EXPECT_EQ(g_game.cells[n[i]].state, g_game.cells[n[i]].mine ? CELL_FLAG : CELL_OPEN)
            << "neighbour " << n[i];
}

// A Beginner game from its first tap to the win: mines flagged by long
// presses and right clicks in turn, every other cell tapped; the message
// goes at a tap.
TEST_F(Pointer, ABeginnerGameIsWonByPointerAlone) {
    open_first();
    bool by_long_press = true;
    for (const point& m : mines()) {
        if (by_long_press)
            tap(cell(m.x, m.y), 0, 600);
        else
            tap(cell(m.x, m.y), 1);
        by_long_press = !by_long_press;
        EXPECT_EQ(state_of(m.x, m.y), CELL_FLAG);
    }
    EXPECT_EQ(g_game.flags, g_game.mines);
    for (int y = 0; y < g_game.rows && g_game.phase == PHASE_PLAYING; ++y)
        for (int x = 0; x < g_game.cols && g_game.phase == PHASE_PLAYING; ++x)
            if (state_of(x, y) == CELL_CLOSED) tap(cell(x, y));
    EXPECT_EQ(g_game.phase, PHASE_WON);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::message);
    tap(cell(0, 0));
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
}

TEST_F(Pointer, ATapOnAMineLosesTheGame) {
    open_first();
    const point m = mines().front();
    tap(cell(m.x, m.y));
    EXPECT_EQ(g_game.phase, PHASE_LOST);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::message);
}

// Each bar button by a tap, on a fresh board and in a game.
TEST_F(Pointer, ATapOnABarButtonPressesIt) {
    struct bar_case {
        const char* what;
        bool playing;
        int button;
        ivhost::overlay_kind overlay;
        bool running;
        int32_t phase;
    } cases[] = {
        {"Menu opens the menu", false, BAR_MENU, ivhost::overlay_kind::menu, true, PHASE_READY},
        {"New game in a game", true, BAR_NEW_GAME, ivhost::overlay_kind::none, true, PHASE_READY},
        {"Exit on a fresh board", false, BAR_EXIT, ivhost::overlay_kind::none, false, PHASE_READY},
        {"Exit in a game asks", true, BAR_EXIT, ivhost::overlay_kind::dialog, true, PHASE_PLAYING},
    };
    for (const bar_case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        if (c.playing) open_first();
        EXPECT_FALSE(core.app_closed());
        tap(button(c.button));
        EXPECT_EQ(ivhost::app_running(), c.running);
        EXPECT_EQ(core.app_closed(), !c.running);
        if (!c.running) continue;
        EXPECT_EQ(ivhost::top_overlay(), c.overlay);
        EXPECT_EQ(g_game.phase, c.phase);
        EXPECT_EQ(g_game.bar_focus, 0);  // pressed, not walked to
    }
}

TEST_F(Pointer, APressLetGoOffItsButtonDoesNothing) {
    press(button(BAR_EXIT));
    wait(40);
    release(button(BAR_NEW_GAME));
    wait(300);
    EXPECT_TRUE(ivhost::app_running());
    press(button(BAR_EXIT), 1);  // the secondary button presses no button
    wait(40);
    release(button(BAR_EXIT));
    EXPECT_TRUE(ivhost::app_running());
}

// The quit dialog: a tap on a button answers with that button, one
// elsewhere in the box as OK does (the highlighted one, Yes), and one
// beside the box leaves the question open.
TEST_F(Pointer, ATapAnswersTheQuitDialog) {
    struct dialog_case {
        const char* what;
        int item;     // the spot's button; 0 in the box off the buttons, -1 outside
        bool closes;  // the game
    } cases[] = {
        {"No", 2, false},
        {"Yes", 1, true},
        {"the box", 0, true},
        {"beside it", -1, false},
    };
    for (const dialog_case& c : cases) {
        SCOPED_TRACE(c.what);
        start();
        open_first();
        tap(button(BAR_EXIT));
        ASSERT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::dialog);
        point at{};
        ASSERT_TRUE(find_spot(
            [&](const ivhost::overlay_spot& s) {
                return c.item < 0 ? !s.inside : s.inside && s.item == (c.item ? c.item : -1);
            },
            &at));
        tap(at);
        EXPECT_EQ(ivhost::app_running(), !c.closes);
        if (c.closes) continue;
        EXPECT_EQ(ivhost::top_overlay(),
                  c.item < 0 ? ivhost::overlay_kind::dialog : ivhost::overlay_kind::none);
        EXPECT_EQ(g_game.phase, PHASE_PLAYING);
    }
}

// Where the stand-in says a box or a button is, its frame is drawn: the
// corners of the spot's extent are black on the panel.
TEST_F(Pointer, TheSpotsAreWhereTheDialogIsDrawn) {
    open_first();
    tap(button(BAR_EXIT));
    ASSERT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::dialog);
    struct bounds {
        int x0, y0, x1, y1;
    };
    // The extent of a rectangle of spots through one of its points.
    auto extent = [](point p, auto same) {
        bounds b{p.x, p.y, p.x, p.y};
        while (same(ivhost::overlay_at(b.x0 - 1, p.y))) --b.x0;
        while (same(ivhost::overlay_at(b.x1 + 1, p.y))) ++b.x1;
        while (same(ivhost::overlay_at(p.x, b.y0 - 1))) --b.y0;
        while (same(ivhost::overlay_at(p.x, b.y1 + 1))) ++b.y1;
        return b;
    };
    std::vector<bounds> found;
    for (int item : {1, 2}) {
        auto on_it = [item](const ivhost::overlay_spot& s) { return s.inside && s.item == item; };
        point at{};
        ASSERT_TRUE(find_spot(on_it, &at));
        found.push_back(extent(at, on_it));
    }
    point in_box{};
    ASSERT_TRUE(find_spot([](const ivhost::overlay_spot& s) { return s.inside; }, &in_box));
    found.push_back(extent(in_box, [](const ivhost::overlay_spot& s) { return s.inside; }));
    const uint8_t* panel = ivhost::panel();
    const int w = ivhost::width();
    for (const bounds& b : found)
        for (point p : {point{b.x0, b.y0}, point{b.x1, b.y0}, point{b.x0, b.y1}, point{b.x1, b.y1}})
            EXPECT_EQ(panel[size_t(p.y) * w + p.x], 0) << p.x << "," << p.y;
    EXPECT_LT(found[0].x1, found[1].x0);  // Yes left of No
    EXPECT_LT(found[2].x0, found[0].x0);  // both in the box
    EXPECT_GT(found[2].x1, found[1].x1);
    EXPECT_GT(found[2].y1, found[1].y1);
}

// The menu: a command is chosen by a tap, the submenu opens, a difficulty
// starts its board, and a tap outside closes the menu.
TEST_F(Pointer, ATapWorksTheMenu) {
    auto item_with = [&](int level, int id) {
        point at{};
        const bool found = find_spot(
            [&](const ivhost::overlay_spot& s) {
                if (s.level != level || s.item < 0) return false;
                const menu_item* items = level == 1 ? main_menu : difficulty_submenu;
                return items[s.item].id == id;
            },
            &at);
        EXPECT_TRUE(found) << "item " << id;
        return at;
    };
    tap(button(BAR_MENU));
    ASSERT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::menu);
    tap(item_with(1, MENU_ABOUT));
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::message);
    tap({1, ivhost::height() - 2});  // a message goes wherever it is tapped
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);

    tap(button(BAR_MENU));
    tap(item_with(1, MENU_DIFFICULTY));
    EXPECT_EQ(ivhost::menu_depth(), 2);
    tap(item_with(2, MENU_DIFFICULTY + 1));
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    EXPECT_EQ(g_game.cols, 16);

    // With the submenu open, an item of the first level is still there to tap.
    tap(button(BAR_MENU));
    tap(item_with(1, MENU_DIFFICULTY));
    ASSERT_EQ(ivhost::menu_depth(), 2);
    tap(item_with(1, MENU_STATISTICS));
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::message);
    tap({1, 1});

    tap(button(BAR_MENU));
    point outside{};
    ASSERT_TRUE(find_spot([](const ivhost::overlay_spot& s) { return !s.inside; }, &outside));
    tap(outside);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    EXPECT_EQ(g_game.phase, PHASE_READY);  // nothing came through to the board
}

TEST_F(Pointer, NothingHappensOnTheKeyTestScreenOrOffTheBoard) {
    const point hint{ivhost::width() / 2, ivhost::height() - 3};
    tap(hint);
    tap({-5, 10});
    tap({ivhost::width() + 40, ivhost::height() + 40});
    EXPECT_EQ(g_game.phase, PHASE_READY);
    EXPECT_EQ(g_game.cursor_x, 4);
    EXPECT_EQ(g_game.cursor_y, 4);
    tap(button(BAR_MENU));
    point item{};
    ASSERT_TRUE(find_spot(
        [](const ivhost::overlay_spot& s) {
            return s.level == 1 && s.item >= 0 && main_menu[s.item].id == MENU_KEY_TEST;
        },
        &item));
    tap(item);
    ASSERT_EQ(key_test, 1);
    ivhost::set_update_log(true);
    tap(cell(0, 0));
    tap(cell(8, 8), 1);
    tap(button(BAR_EXIT));
    EXPECT_TRUE(ivhost::app_running());
    EXPECT_TRUE(ivhost::update_log().empty());
    EXPECT_EQ(key_test, 1);
}

// After a turn, the point is the turned panel's.
TEST_F(Pointer, TapsFollowTheTurnedPanel) {
    core.turn(t);
    wait(500);
    ASSERT_GT(ivhost::width(), ivhost::height());
    tap(cell(7, 1));
    EXPECT_EQ(state_of(7, 1), CELL_OPEN);
    EXPECT_EQ(g_game.cursor_x, 7);
    EXPECT_EQ(g_game.cursor_y, 1);
}

// A cell a step away marked by pointer and by keys (the arrow, then a long
// OK): the same updates of the panel, the same pixels. A cell far off costs
// the pointer no more updates than the keys' walk.
TEST_F(Pointer, ThePanelIsWhatTheSameKeysMake) {
    struct run {
        std::vector<ivhost::update_record> updates;
        std::vector<uint8_t> panel;
    };
    auto finish = [&]() {
        run r{ivhost::update_log(), {}};
        r.panel.assign(ivhost::panel(), ivhost::panel() + ivhost::width() * ivhost::height());
        return r;
    };
    auto begin_run = [&]() {
        start();
        open_first();
        ivhost::set_update_log(true);
        ivhost::clear_update_log();
    };
    // The first open leaves the cursor on (4, 4).
    begin_run();
    key(KEY_CODE_RIGHT);
    key(KEY_CODE_OK, 700);
    const run by_keys = finish();
    begin_run();
    tap(cell(5, 4), 1);
    const run by_pointer = finish();
    ASSERT_EQ(by_pointer.updates.size(), by_keys.updates.size());
    for (size_t i = 0; i < by_keys.updates.size(); ++i) {
        const ivhost::update_record &a = by_keys.updates[i], &b = by_pointer.updates[i];
        EXPECT_TRUE(a.mode == b.mode && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h)
            << "update " << i;
    }
    EXPECT_TRUE(by_pointer.panel == by_keys.panel);

    // A closed cell two steps or more off both ways.
    point far{-1, -1};
    for (int y = 0; y < g_game.rows && far.x < 0; ++y)
        for (int x = 0; x < g_game.cols && far.x < 0; ++x)
            if (std::abs(x - 4) >= 2 && std::abs(y - 4) >= 2 && state_of(x, y) == CELL_CLOSED)
                far = {x, y};
    ASSERT_GE(far.x, 0);
    begin_run();
    for (int i = 0; i < std::abs(far.x - 4); ++i) key(far.x < 4 ? KEY_CODE_LEFT : KEY_CODE_RIGHT);
    for (int i = 0; i < std::abs(far.y - 4); ++i) key(far.y < 4 ? KEY_CODE_UP : KEY_CODE_DOWN);
    key(KEY_CODE_OK, 700);
    const run walked = finish();
    EXPECT_EQ(state_of(far.x, far.y), CELL_FLAG);
    begin_run();
    tap(cell(far.x, far.y), 0, 700);
    const run jumped = finish();
    EXPECT_EQ(state_of(far.x, far.y), CELL_FLAG);
    EXPECT_LT(jumped.updates.size(), walked.updates.size());
    EXPECT_TRUE(jumped.panel == walked.panel || opt.panel == ivhost::panel_model::changed);
}

// A tap on a cell while the bar has the focus brings the cursor back to the
// board, the bar drawn without it.
TEST_F(Pointer, ATapLeavesTheBar) {
    opt.panel = ivhost::panel_model::image;  // the app's image, without the panel's ghosts
    start();
    for (int i = 0; i < 5; ++i) key(KEY_CODE_UP);
    ASSERT_EQ(g_game.bar_focus, 1);
    tap(cell(3, 2), 1);
    EXPECT_EQ(g_game.bar_focus, 0);
    EXPECT_EQ(state_of(3, 2), CELL_FLAG);
    std::vector<uint8_t> shown(ivhost::panel(),
                               ivhost::panel() + ivhost::width() * ivhost::height());
    // The same board drawn afresh: no stale cursor or bar selection is left.
    core.turn(t);
    wait(500);
    core.turn(t);
    wait(500);
    EXPECT_TRUE(std::vector<uint8_t>(ivhost::panel(), ivhost::panel() + shown.size()) == shown);
}

TEST_F(Pointer, AppClosedOnceTheGameClosesUntilItStartsAgain) {
    EXPECT_FALSE(core.app_closed());
    key(KEY_CODE_BACK);
    EXPECT_TRUE(core.app_closed());
    core.pointer_down(10, 10, 0, t);  // nothing to do, nothing broken
    core.pointer_up(10, 10, t + 40);
    start();
    EXPECT_FALSE(core.app_closed());
}

// Presses of every kind anywhere, keys and turns between them, on a fixed
// seed: after each, the game's record and the shell hold together and
// everything the app drew has reached the panel.
TEST_F(Pointer, RandomPointerPlayKeepsTheGameWhole) {
    std::mt19937 rng(20270102);
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    const int keys[] = {KEY_CODE_UP, KEY_CODE_DOWN, KEY_CODE_LEFT, KEY_CODE_RIGHT, KEY_CODE_OK};
    int restarts = 0;
    for (int step = 0; step < 3000; ++step) {
        if (!ivhost::app_running()) {
            start();
            ++restarts;
        }
        const point p{pick(ivhost::width() + 40) - 20, pick(ivhost::height() + 40) - 20};
        switch (pick(10)) {
            case 0:
                key(keys[pick(5)], pick(2) ? 40 : 700);
                break;
            case 1:
                core.turn(t);
                wait(300);
                break;
            case 2:
                press(p, pick(3));
                wait(pick(900));
                core.pointer_cancel(t);
                break;
            case 3:
                press(p);
                wait(pick(900));
                release({pick(ivhost::width()), pick(ivhost::height())});
                break;
            default:
                tap(p, pick(4) == 0 ? 1 : 0, pick(3) == 0 ? 600 : 40);
                break;
        }
        ASSERT_EQ(quarn_check::game_fault(g_game), "") << "step " << step;
        ASSERT_EQ(quarn_check::shell_fault(), "") << "step " << step;
        if (ivhost::app_running()) {
            ASSERT_EQ(quarn_check::panel_fault(), "") << "step " << step;
        }
    }
    EXPECT_GT(restarts, 0);  // the bar's Exit and the quit dialog were met too
}

}  // namespace
