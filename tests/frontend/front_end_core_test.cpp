// The front-end core on the real game: keys and their repeat on the front
// end's clock, the wake times, the flash of a full refresh, the turn, the
// panel's pixels and the areas to paint, and the saves the stand-in tells.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/event_handler.h"
#include "front_end_core.h"
#include "game_app.h"
#include "game_fixture.h"
#include "inkview/host.h"

namespace {

// Any front-end clock: the core ties it to the stand-in's at begin().
constexpr double t0 = 12345.0;

struct sent_key {
    int type, code;
    int64_t at;  // the stand-in's time it was sent at, ms after begin()
    bool operator==(const sent_key& o) const {
        return type == o.type && code == o.code && at == o.at;
    }
};

std::ostream& operator<<(std::ostream& os, const sent_key& k) {
    return os << "{" << k.type << ", " << k.code << ", " << k.at << "}";
}

class Core : public game_fixture {
  protected:
    void SetUp() override {
        game_fixture::SetUp();
        if (HasFatalFailure()) return;
        core.set_key_sent([this](int type, int code) {
            sent.push_back({type, code, ivhost::now_ms() - started_at});
        });
        start();
    }
    void start() {
        ASSERT_TRUE(core.start(opt, frontend::game_app(), t0));
        started_at = core.stand_in_ms();
    }
    // Every pixel the core gives is the panel's grey, as 0xFFgggggg.
    std::string pixels_fault() {
        const uint32_t* px = core.rgba();
        const uint8_t* panel = ivhost::panel();
        const int w = ivhost::width(), h = ivhost::height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                if (px[i] != (0xFF000000u | panel[i] * 0x010101u))
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        return "";
    }
    static long area(const std::vector<ivhost::panel_area>& rects) {
        long n = 0;
        for (const ivhost::panel_area& a : rects) n += long(a.w) * a.h;
        return n;
    }

    frontend::core core;
    std::vector<sent_key> sent;
    int64_t started_at = 0;
};

TEST_F(Core, HeldKeyRepeatsAfter600MsThenEvery150) {
    core.key_down(1, KEY_CODE_RIGHT, t0 + 10);
    core.key_down(1, KEY_CODE_RIGHT, t0 + 20);  // the same key again: no second press
    EXPECT_EQ(core.step(t0 + 1000), t0 + 10 + 600 + 3 * 150);
    core.key_up(1, t0 + 1000);
    core.key_up(1, t0 + 1100);  // not held: nothing
    const std::vector<sent_key> expected = {
        {EVT_KEY_PRESS, KEY_CODE_RIGHT, 10},     {EVT_KEY_REPEAT, KEY_CODE_RIGHT, 610},
        {EVT_KEY_REPEAT, KEY_CODE_RIGHT, 760},   {EVT_KEY_REPEAT, KEY_CODE_RIGHT, 910},
        {EVT_KEY_RELEASE, KEY_CODE_RIGHT, 1000},
    };
    EXPECT_EQ(sent, expected);
}

// quarn-sim's hold, on the stand-in's clock: the same repeats as a key held
// in the window or the page, each after the timers due by then.
TEST_F(Core, HoldGivesTheSameRepeatsAsAHeldKey) {
    core.wait(10);
    core.hold(KEY_CODE_OK, 1000);
    const std::vector<sent_key> expected = {
        {EVT_KEY_PRESS, KEY_CODE_OK, 10},     {EVT_KEY_REPEAT, KEY_CODE_OK, 610},
        {EVT_KEY_REPEAT, KEY_CODE_OK, 760},   {EVT_KEY_REPEAT, KEY_CODE_OK, 910},
        {EVT_KEY_RELEASE, KEY_CODE_OK, 1010},
    };
    EXPECT_EQ(sent, expected);
    // The long press's timer came first: the cell is flagged, not opened.
    std::string state;
    frontend::write_game_state(state);
    EXPECT_NE(state.find("\"flags\":1,"), std::string::npos) << state;
    EXPECT_EQ(core.stand_in_ms() - started_at, 1010);
    EXPECT_EQ(core.step(t0 + 2000), -1);  // nothing held, nothing due
}

// A busy front end may take a release, or the letting go of every key, only
// after repeats fell due with no step between: those come first, each at its
// time, as in a hold of the same length.
TEST_F(Core, RepeatsDueBeforeALateReleaseComeFirst) {
    struct late_release {
        const char* what;
        bool all;
        double at;
        std::vector<sent_key> expected;
    };
    const std::vector<late_release> cases = {
        {"key up after two repeats fell due",
         false,
         t0 + 900,
         {{EVT_KEY_PRESS, KEY_CODE_RIGHT, 10},
          {EVT_KEY_REPEAT, KEY_CODE_RIGHT, 610},
          {EVT_KEY_REPEAT, KEY_CODE_RIGHT, 760},
          {EVT_KEY_RELEASE, KEY_CODE_RIGHT, 900}}},
        {"every key let go after one repeat fell due",
         true,
         t0 + 700,
         {{EVT_KEY_PRESS, KEY_CODE_RIGHT, 10},
          {EVT_KEY_REPEAT, KEY_CODE_RIGHT, 610},
          {EVT_KEY_RELEASE, KEY_CODE_RIGHT, 700}}},
        {"key up before the first repeat",
         false,
         t0 + 500,
         {{EVT_KEY_PRESS, KEY_CODE_RIGHT, 10}, {EVT_KEY_RELEASE, KEY_CODE_RIGHT, 500}}},
    };
    for (const late_release& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        start();
        core.key_down(1, KEY_CODE_RIGHT, t0 + 10);
        if (c.all)
            core.release_all(c.at);
        else
            core.key_up(1, c.at);
        EXPECT_EQ(sent, c.expected);
        EXPECT_EQ(core.step(c.at + 1000), -1);  // nothing held any more
    }
}

TEST_F(Core, KeysThatAreNoneOfTheReadersAreIgnored) {
    core.key_down(7, 0, t0 + 5);
    core.key_up(7, t0 + 6);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Core, ReleaseAllLetsGoOfEveryHeldKeyInTheOrderPressed) {
    core.key_down(1, KEY_CODE_LEFT, t0 + 1);
    core.key_down(2, KEY_CODE_UP, t0 + 2);
    core.release_all(t0 + 50);
    core.key_up(1, t0 + 60);  // already let go
    const std::vector<sent_key> expected = {
        {EVT_KEY_PRESS, KEY_CODE_LEFT, 1},
        {EVT_KEY_PRESS, KEY_CODE_UP, 2},
        {EVT_KEY_RELEASE, KEY_CODE_LEFT, 50},
        {EVT_KEY_RELEASE, KEY_CODE_UP, 50},
    };
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(core.step(t0 + 70), -1);  // nothing repeats
}

// OK held: the app's long-press timer (550 ms) is due first, then the
// key's first repeat (600 ms); once let go on a board not yet played,
// nothing is due.
TEST_F(Core, StepGivesTheNextThingDue) {
    EXPECT_EQ(core.step(t0), -1);
    core.key_down(1, KEY_CODE_OK, t0 + 100);
    EXPECT_EQ(core.step(t0 + 100), t0 + 100 + 550);
    EXPECT_EQ(core.step(t0 + 650), t0 + 100 + 600);
    core.key_up(1, t0 + 680);
    EXPECT_EQ(core.step(t0 + 680), -1);
}

// The stand-in's time follows the front end's and never goes back.
TEST_F(Core, TimeNeverRunsBackwards) {
    EXPECT_EQ(core.host_ms(t0 + 500), started_at + 500);
    EXPECT_EQ(core.host_ms(t0 + 100), started_at + 500);
    EXPECT_EQ(core.host_ms(t0 - 1e9), started_at + 500);
}

TEST_F(Core, AFullRefreshFlashesBlackFor150Ms) {
    EXPECT_FALSE(core.flashing(t0));  // the first picture is no flash
    core.paint(t0);
    const uint32_t v = core.version();
    core.turn(t0 + 100);  // the app repaints everything with a full refresh
    EXPECT_NE(core.version(), v);
    struct probe {
        double t;
        bool flashing;
    } probes[] = {{t0 + 100, true}, {t0 + 249, true}, {t0 + 250, false}};
    for (const probe& p : probes) EXPECT_EQ(core.flashing(p.t), p.flashing) << p.t - t0;
    EXPECT_EQ(core.step(t0 + 120), t0 + 250);
    EXPECT_TRUE(core.paint(t0 + 200).empty());  // black meanwhile
    const uint32_t during = core.version();
    EXPECT_EQ(core.step(t0 + 250), -1);
    EXPECT_NE(core.version(), during);  // the end of the flash is to be shown
    const std::vector<ivhost::panel_area> after = core.paint(t0 + 250);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].w, 800);  // turned: the whole landscape panel
    EXPECT_EQ(after[0].h, 600);
    EXPECT_EQ(pixels_fault(), "");
}

TEST_F(Core, NoFlashWhenTurnedOff) {
    core.set_flash(false);
    core.turn(t0 + 100);
    EXPECT_FALSE(core.flashing(t0 + 100));
    EXPECT_EQ(core.step(t0 + 100), -1);
    EXPECT_EQ(area(core.paint(t0 + 100)), 800L * 600);
}

// After every paint the core's pixels are the panel's everywhere, although
// it converted only the areas it gave: so they held every change. A cursor
// step is a small part of the panel; a menu and a turn are all of it.
TEST_F(Core, PaintGivesWhatChangedAndThePixelsFollowThePanel) {
    core.set_flash(false);
    EXPECT_EQ(area(core.paint(t0)), 600L * 800);
    EXPECT_EQ(pixels_fault(), "");
    EXPECT_TRUE(core.paint(t0).empty());  // nothing changed since
    struct step {
        const char* what;
        int code;
        int hold_ms;
        long most_area;  // of the panel's 480000 pixels
    } steps[] = {
        {"right", KEY_CODE_RIGHT, 0, 600L * 800 / 10}, {"down", KEY_CODE_DOWN, 0, 600L * 800 / 10},
        {"flag", KEY_CODE_OK, 700, 600L * 800 / 5},    {"left", KEY_CODE_LEFT, 0, 600L * 800 / 10},
        {"open", KEY_CODE_OK, 0, 600L * 800},          {"up", KEY_CODE_UP, 0, 600L * 800 / 10},
        {"menu", KEY_CODE_MENU, 0, 600L * 800},        {"menu down", KEY_CODE_DOWN, 0, 600L * 800},
        {"menu closed", KEY_CODE_BACK, 0, 600L * 800},
    };
    double t = t0 + 1000;
    for (const step& s : steps) {
        core.key_down(1, s.code, t);
        t += s.hold_ms > 0 ? s.hold_ms : 50;
        core.step(t);
        core.key_up(1, t);
        t += 1000;
        core.step(t);
        const std::vector<ivhost::panel_area> rects = core.paint(t);
        EXPECT_FALSE(rects.empty()) << s.what;
        EXPECT_LE(area(rects), s.most_area) << s.what;
        for (const ivhost::panel_area& a : rects) {
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 &&
                        a.x + a.w <= ivhost::width() && a.y + a.h <= ivhost::height())
                << s.what;
        }
        EXPECT_EQ(pixels_fault(), "") << s.what;
    }
}

// A front end that lost its picture gets all of it at the next paint.
TEST_F(Core, RepaintWholeGivesThePanelAgain) {
    core.paint(t0);
    core.repaint_whole();
    EXPECT_EQ(area(core.paint(t0)), 600L * 800);
    EXPECT_TRUE(core.paint(t0).empty());
}

// The app saves its settings when it closes; the stand-in tells the core,
// which counts it: nothing looks at the file.
TEST_F(Core, SavesAreCountedAsTheStandInTellsThem) {
    core.set_flash(false);
    EXPECT_EQ(core.saves(), 0u);
    core.key_down(1, KEY_CODE_OK, t0 + 10);
    core.key_up(1, t0 + 20);
    EXPECT_EQ(core.saves(), 0u);
    core.close(t0 + 30);
    EXPECT_FALSE(ivhost::app_running());
    EXPECT_EQ(core.saves(), 1u);
    EXPECT_TRUE(std::filesystem::exists(root / "system/config/quarn.cfg"));
    EXPECT_EQ(core.step(t0 + 40), -1);
    // A new start on the same core counts on.
    start();
    core.close(t0 + 50);
    EXPECT_EQ(core.saves(), 2u);
}

int loads = 0;
void counted_load() {
    ++loads;
    reset_to_load_state();
}

// Every front end's start: the app loaded afresh, started on a new clock;
// a restart only once it has closed, with the options it was started with.
TEST(CoreStart, StartsAndRestartsTheAppAfresh) {
    frontend::core core;
    ivhost::options opt;
    opt.width = 758;
    opt.height = 1024;
    frontend::app_entry app = frontend::game_app();
    app.on_load = counted_load;
    loads = 0;
    ASSERT_TRUE(core.start(opt, app, 500, 250));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(core.stand_in_ms(), 250);
    // The first picture is the whole panel.
    const std::vector<ivhost::panel_area> first = core.paint(500);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].w, 758);
    EXPECT_EQ(first[0].h, 1024);
    core.step(800);
    EXPECT_EQ(core.stand_in_ms(), 550);
    EXPECT_TRUE(core.restart(900, 2000000000));  // still running: nothing happens
    EXPECT_EQ(loads, 1);
    core.close(1000);
    EXPECT_FALSE(core.running());
    ASSERT_TRUE(core.restart(5000, 2000000000));
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(core.stand_in_ms(), 0);
    EXPECT_EQ(ivhost::wall_seconds(), 2000000000);
    EXPECT_EQ(core.width(), 758);
    EXPECT_EQ(core.height(), 1024);
    EXPECT_EQ(core.paint(5000).size(), 1u);
    core.kill();
    EXPECT_FALSE(core.running());
}

// Events go on to the next observer (the window's trace lines) unchanged.
TEST(CoreChain, EveryEventReachesTheNextObserver) {
    struct counting : ivhost::observer {
        int updates = 0, areas = 0, timers = 0, saves = 0;
        void on_update(const ivhost::update_record&) override { ++updates; }
        void on_panel_changed(const ivhost::panel_area&) override { ++areas; }
        void on_timer_set(const std::string&, int) override { ++timers; }
        void on_config_saved(const std::string&) override { ++saves; }
    } next;
    frontend::core core(&next);
    ivhost::options opt;
    ivhost::reset(opt);
    core.attach();
    PartialUpdate(0, 0, 10, 10);
    SetHardTimer(
        "t", +[] {}, 10);
    EXPECT_EQ(next.updates, 1);
    EXPECT_EQ(next.areas, 1);
    EXPECT_EQ(next.timers, 1);
    EXPECT_EQ(core.paint(0).size(), 1u);
    ivhost::set_observer(nullptr);
}

}  // namespace
