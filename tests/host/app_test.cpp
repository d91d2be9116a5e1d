// The stand-in's main loop, closing, key routing, the virtual clock and timers.
#include <climits>

#include "stand_in_support.h"

using namespace stand_in_test;

namespace {

std::vector<std::string> trace;
std::vector<int64_t> trace_ms;
std::vector<int32_t> trace_now;

void note(const char* what) {
    trace.push_back(what);
    trace_ms.push_back(ivhost::now_ms());
    trace_now.push_back(platform_now());
}
void proc_a() {
    note("a");
}
void proc_b() {
    note("b");
}
void proc_c() {
    note("c");
}

// Counts the runs of proc_self: the first two arm it again from inside the run, the third does
// not.
int rearms = 0;
void proc_self() {
    note("self");
    if (++rearms < 3) SetHardTimer("self", proc_self, 100);
}

class Timers : public StandIn {
  protected:
    void SetUp() override {
        StandIn::SetUp();
        trace.clear();
        trace_ms.clear();
        trace_now.clear();
        rearms = 0;
    }
};

TEST_F(Timers, RunInDueOrderThenArmingOrderWithTheClockAtTheirDueTime) {
    SetHardTimer("b", proc_b, 300);
    SetHardTimer("a", proc_a, 100);
    SetHardTimer("c", proc_c, 300);  // same due time as b, armed later
    EXPECT_EQ(ivhost::next_due_ms(), 100);
    // Stops between the due times, at 250, so that only the timer for 100 has run.
    ivhost::advance_ms(250);
    EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
    EXPECT_EQ(ivhost::now_ms(), 250);
    ivhost::advance_ms(50);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));
    // A procedure sees the clock at its own due time, not at the end of the advance: "a" notes 100
    // although the advance went on to 250.
    EXPECT_EQ(trace_ms, (std::vector<int64_t>{100, 300, 300}));
    EXPECT_EQ(ivhost::next_due_ms(), -1);
    ivhost::advance_ms(10000);  // each ran once
    EXPECT_EQ(trace.size(), 3u);
}

TEST_F(Timers, ArmingAgainRestartsAndClearingIsHarmless) {
    ClearTimer(proc_a);  // never armed
    SetHardTimer("a", proc_a, 100);
    ivhost::advance_ms(80);
    // Armed again at 80, so due at 80 + 100 = 180. The step to 170 passes the old due time of 100
    // and must run nothing.
    SetHardTimer("a", proc_a, 100);  // restart: due at 180, one run only
    ivhost::advance_ms(90);
    EXPECT_TRUE(trace.empty());
    ivhost::advance_ms(10);
    EXPECT_EQ(trace_ms, (std::vector<int64_t>{180}));
    SetHardTimer("b", proc_b, 50);
    ClearTimer(proc_b);
    ClearTimer(proc_b);
    ivhost::advance_ms(1000);
    EXPECT_EQ(trace.size(), 1u);
}

TEST_F(Timers, AProcedureMayArmItselfAgainAndZeroWaitRunsWhatIsDue) {
    SetHardTimer("self", proc_self, 100);
    ivhost::advance_ms(1000);
    // Timers armed during an advance run within the same advance if they fall due before its end.
    EXPECT_EQ(trace_ms, (std::vector<int64_t>{100, 200, 300}));
    SetHardTimer("a", proc_a, 0);
    ivhost::advance_ms(0);
    EXPECT_EQ(trace.back(), "a");
}

TEST_F(Timers, WallClockIsTheStartPlusWholeSecondsOfVirtualTime) {
    EXPECT_EQ(platform_now(), 1000000000);
    ivhost::advance_ms(999);
    EXPECT_EQ(platform_now(), 1000000000);
    ivhost::advance_ms(1);
    EXPECT_EQ(platform_now(), 1000000001);
    SetHardTimer("a", proc_a, 2500);
    ivhost::advance_ms(5000);
    // Armed at 1000 ms and due at 3500 ms, which is 3 whole seconds after the start, although the
    // advance ends at 6000 ms.
    EXPECT_EQ(trace_now, (std::vector<int32_t>{1000000003}));  // at 3500 ms
    opt.clock_start = INT32_MAX - 1;
    ivhost::reset(opt);
    ivhost::advance_ms(5000);
    EXPECT_EQ(platform_now(), INT32_MAX);  // saturates instead of wrapping
}

TEST_F(StandIn, InkViewMainSendsStartThenShowThenRunsTheFrontEnd) {
    struct fe : ivhost::front_end {
        std::vector<event> seen_at_run;
        void run() override {
            // Copied here to show that both events arrived before the front end got control.
            seen_at_run = app().events;
            ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
            CloseApp();
        }
    } front;
    ivhost::set_front_end(&front);
    InkViewMain(app_handler);
    EXPECT_EQ(front.seen_at_run, (std::vector<event>{{EVT_START, 0}, {EVT_SHOW, 0}}));
    EXPECT_EQ(app().events,
              (std::vector<event>{
                  {EVT_START, 0}, {EVT_SHOW, 0}, {EVT_KEY_PRESS, KEY_CODE_OK}, {EVT_EXIT, 0}}));
    EXPECT_FALSE(ivhost::app_running());
    EXPECT_EQ(ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK), 0);  // ended: nothing reaches it
    EXPECT_EQ(app().events.size(), 4u);
}

TEST_F(StandIn, CloseAppInsideAKeyEventDeliversExitAfterTheHandlerReturns) {
    struct obs : ivhost::observer {
        int closes = 0;
        void on_close() override { ++closes; }
    } o;
    ivhost::set_observer(&o);
    start_app();
    app().on_press = [](int) {
        CloseApp();
        CloseApp();  // a second call changes nothing
        // CloseApp() only asks for the end: the app still counts as running until this handler has
        // returned.
        EXPECT_TRUE(ivhost::app_running());
    };
    EXPECT_EQ(ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_BACK), 1);
    EXPECT_FALSE(ivhost::app_running());
    EXPECT_EQ(o.closes, 1);
    ASSERT_EQ(app().events.back(), (event{EVT_EXIT, 0}));
    EXPECT_EQ(app().depth_at.back(), 0);  // not nested inside the key event
    // Two calls of CloseApp() must lead to a single exit event.
    int exits = 0;
    for (auto& e : app().events) exits += e.type == EVT_EXIT;
    EXPECT_EQ(exits, 1);
}

TEST_F(StandIn, ExitAndKillEndTheAppWithAndWithoutTheExitEvent) {
    start_app();
    // Never reaches its due time; it is there to show that ending the app removes pending timers.
    SetHardTimer("a", proc_a, 10);
    ivhost::exit_app();
    EXPECT_FALSE(ivhost::app_running());
    EXPECT_EQ(app().events.back(), (event{EVT_EXIT, 0}));
    EXPECT_EQ(ivhost::next_due_ms(), -1);  // its timers went with it

    ivhost::reset(opt);
    // The event record is replaced as well, so that the last event checked below comes from the
    // second run.
    app() = app_record{};
    start_app();
    ivhost::kill_app();
    EXPECT_FALSE(ivhost::app_running());
    // Killing sends no exit event, so the show event from the start is still the last one.
    EXPECT_EQ(app().events.back(), (event{EVT_SHOW, 0}));
    EXPECT_EQ(ivhost::send_event(EVT_SHOW), 0);
}

TEST_F(StandIn, EventsGoStraightToTheAppAndExitThroughSendEventEndsIt) {
    start_app();
    ivhost::send_event(EVT_ORIENTATION, 3, 4);
    EXPECT_EQ(app().events.back(), (event{EVT_ORIENTATION, 3}));
    // An exit event sent by hand ends the app just as exit_app() does.
    ivhost::send_event(EVT_EXIT);
    EXPECT_FALSE(ivhost::app_running());
}

}  // namespace
