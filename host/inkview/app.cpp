// The main loop, events, the virtual clock, timers, orientation and closing.
#include <algorithm>
#include <climits>

#include "inkview/internal.h"
#include "screens/reader_screens.h"

namespace ivhost {
namespace detail {

void enter_app_call() {
    ++stand_in().app_call_depth;
}

static void finish_close();

void leave_app_call() {
    state& s = stand_in();
    // A close asked for inside nested calls waits until the outermost one returns, so the handler
    // gets EVT_EXIT only after the code that called CloseApp has unwound.
    if (--s.app_call_depth == 0 && s.close_pending) finish_close();
}

static void end_app() {
    state& s = stand_in();
    s.running = false;
    s.close_pending = false;
    s.timers.clear();
    s.swallowing = false;
    clear_overlays();
}

// Delivers the exit event once, outside any other app code, and ends the app.
static void finish_close() {
    state& s = stand_in();
    s.close_pending = false;
    // While closing is set, exit_app, send_key, send_event and CloseApp return early, so the
    // handler cannot start a second exit from inside EVT_EXIT.
    s.closing = true;
    if (s.handler) {
        ++s.app_call_depth;
        s.handler(EVT_EXIT, 0, 0);
        --s.app_call_depth;
    }
    s.closing = false;
    end_app();
}

// Keeps the rest of a press from the overlays and the app: send_key drops this code's repeats
// until its release, which is dropped too and ends the state.
void swallow(int code) {
    stand_in().swallowing = true;
    stand_in().swallow_code = code;
}

static int64_t saturating_add(int64_t a, int64_t b) {
    // Tested by subtraction, because a + b itself would overflow. Only a large positive b needs
    // the guard: both callers rule out a negative one.
    if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
    return a + b;
}

}  // namespace detail

using namespace detail;

void reset(const options& opt) {
    state& s = stand_in();
    // Fonts the app left open and overlays hold pointers into the old state.
    clear_overlays();
    fonts_reset();
    observer* keep_obs = s.obs;
    front_end* keep_fe = s.fe;
    // Tests reset thousands of times; reusing the screen buffers' storage
    // spares the page faults of freeing and mapping them again.
    std::vector<uint8_t> image = std::move(s.image), pushed = std::move(s.pushed),
                         base = std::move(s.base), panel = std::move(s.panel);
    s = state{};
    s.image = std::move(image);
    s.pushed = std::move(pushed);
    s.base = std::move(base);
    s.panel = std::move(panel);
    s.obs = keep_obs;
    s.fe = keep_fe;
    s.opt = opt;
    s.configured = true;
    s.w = std::clamp(opt.width, reader_screens::sim_sides.min, reader_screens::sim_sides.max);
    s.h = std::clamp(opt.height, reader_screens::sim_sides.min, reader_screens::sim_sides.max);
    set_screen_size(s.w, s.h);
}

const options& current_options() {
    return stand_in().opt;
}

static unconfigured_main unconfigured_hook = nullptr;

void set_unconfigured_main(unconfigured_main f) {
    unconfigured_hook = f;
}

int32_t wall_seconds() {
    const int64_t t = stand_in().opt.clock_start + stand_in().now / 1000;
    return int32_t(std::clamp<int64_t>(t, INT32_MIN, INT32_MAX));
}

void set_front_end(front_end* fe) {
    stand_in().fe = fe;
}
bool app_running() {
    return stand_in().running;
}

// Unlike exit_app, this ends the app without EVT_EXIT, so the handler is not told.
void kill_app() {
    if (!stand_in().running) return;
    end_app();
}

void turn_reader_to(int orientation) {
    SetOrientation(orientation);
    send_event(EVT_ORIENTATION);
}

void turn_reader() {
    turn_reader_to(GetOrientation() == 0 ? 3 : 0);
}

void exit_app() {
    state& s = stand_in();
    if (!s.running || s.closing) return;
    finish_close();
}

// A key is offered to the swallow state, then to the top overlay, then to the app. The first two
// answer 1, the app its handler's own result; 0 can also mean that no app took it.
int send_key(int type, int code) {
    state& s = stand_in();
    if (!s.running || s.closing) return 0;
    if (s.swallowing && code == s.swallow_code) {
        if (type == EVT_KEY_RELEASE) {
            s.swallowing = false;
            return 1;
        }
        if (type == EVT_KEY_REPEAT) return 1;
        s.swallowing = false;  // a new press of the same key
    }
    if (overlay* o = top()) {
        // A release does nothing in an overlay but is still used up here, so the app gets no
        // release while one is open.
        if (type != EVT_KEY_RELEASE) o->key(type, code);
        return 1;
    }
    if (!s.handler) return 0;
    int r = 0;
    call_app([&] { r = s.handler(type, code, 0); });
    return r;
}

int send_event(int type, int par1, int par2) {
    state& s = stand_in();
    if (!s.running || s.closing || !s.handler) return 0;
    if (type == EVT_EXIT) {
        exit_app();
        return 0;
    }
    int r = 0;
    call_app([&] { r = s.handler(type, par1, par2); });
    return r;
}

void call_as_app(const std::function<void()>& f) {
    state& s = stand_in();
    if (!s.running || s.closing || !f) return;
    call_app(f);
}

int64_t now_ms() {
    return stand_in().now;
}

int64_t next_due_ms() {
    state& s = stand_in();
    int64_t best = -1;
    for (auto& [proc, t] : s.timers)
        if (t.pending && (best < 0 || t.due < best)) best = t.due;
    for (auto& o : s.overlays)
        if (o->deadline >= 0 && (best < 0 || o->deadline < best)) best = o->deadline;
    return best;
}

void advance_ms(int64_t ms) {
    state& s = stand_in();
    if (ms < 0) return;
    const int64_t target = saturating_add(s.now, ms);
    // Each turn runs one entry and searches afresh, since the callback may set or clear timers or
    // end the app. Advancing 100 from 0, a timer first due at 30 that sets itself again for 30
    // runs at 30, 60 and 90, and the clock ends at 100.
    for (;;) {
        // The earliest due timer or message time-out; ties by arming order.
        timer_proc proc = nullptr;
        overlay* msg = nullptr;
        int64_t due = 0;
        uint64_t seq = 0;
        for (auto& [p, t] : s.timers) {
            if (!t.pending || t.due > target) continue;
            if (!proc || t.due < due || (t.due == due && t.seq < seq)) {
                proc = p;
                due = t.due;
                seq = t.seq;
            }
        }
        for (auto& o : s.overlays) {
            if (o->deadline < 0 || o->deadline > target) continue;
            // With nothing chosen yet, due and seq are only 0 and must not be compared; after that
            // a message wins over a timer only when earlier, or armed first for the same moment.
            if ((!proc && !msg) || o->deadline < due || (o->deadline == due && o->seq < seq)) {
                proc = nullptr;
                msg = o.get();
                due = o->deadline;
                seq = o->seq;
            }
        }
        if (!proc && !msg) break;
        s.now = std::max(s.now, due);
        if (msg) {
            pop_overlay(msg);
        } else {
            // Cleared before the call, so that a timer setting itself again inside proc stays
            // armed.
            s.timers[proc].pending = false;
            call_app([&] { proc(); });
        }
    }
    s.now = target;
}

void set_refused_font_names(const std::vector<std::string>& names) {
    stand_in().refused_fonts = names;
}
void set_reported_line_height(int h) {
    stand_in().reported_line_height = h;
}

}  // namespace ivhost

using namespace ivhost;
using namespace ivhost::detail;

extern "C" {

void InkViewMain(event_handler_proc handler) {
    state& s = stand_in();
    if (!s.configured && unconfigured_hook && handler) {
        unconfigured_hook(handler);
        return;
    }
    if (s.running || !handler) return;
    s.handler = handler;
    s.running = true;
    call_app([&] { handler(EVT_START, 0, 0); });
    // EVT_START may already have closed the app, so running is read again before each further
    // step.
    if (s.running) call_app([&] { handler(EVT_SHOW, 0, 0); });
    if (s.running && s.fe) s.fe->run();
}

// The observer hears of the close before the handler gets EVT_EXIT. With the depth above 0 the
// exit is left to leave_app_call; otherwise it follows at once.
void CloseApp(void) {
    state& s = stand_in();
    if (!s.running || s.closing || s.close_pending) return;
    s.close_pending = true;
    if (s.obs) s.obs->on_close();
    if (s.app_call_depth == 0) finish_close();
}

void SetHardTimer(const char* name, timer_proc proc, int ms) {
    state& s = stand_in();
    if (!proc) return;
    // The function alone identifies a timer: setting it again replaces the old due time, and the
    // new seq puts it behind others due at the same moment.
    timer_entry& t = s.timers[proc];
    t.name = name ? name : "";
    t.due = saturating_add(s.now, std::max(ms, 0));
    t.seq = ++s.seq;
    t.pending = true;
    if (s.obs) s.obs->on_timer_set(t.name, ms);
}

void ClearTimer(timer_proc proc) {
    state& s = stand_in();
    std::string name;
    auto it = s.timers.find(proc);
    if (it != s.timers.end()) {
        it->second.pending = false;
        name = it->second.name;
    }
    // The observer hears of every call, with an empty name when proc has no entry.
    if (s.obs) s.obs->on_timer_clear(name);
}

int GetOrientation(void) {
    return stand_in().orientation;
}

void SetOrientation(int orientation) {
    state& s = stand_in();
    if (orientation < 0 || orientation > 3) return;
    // Odd values are landscape: 0 to 3 swaps the sides, 0 to 2 changes only the stored
    // orientation.
    const bool was_landscape = s.orientation & 1, landscape = orientation & 1;
    s.orientation = orientation;
    if (was_landscape != landscape) set_screen_size(s.h, s.w);
}

int32_t platform_now(void) {
    return wall_seconds();
}

}  // extern "C"
