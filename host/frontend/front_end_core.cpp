#include "front_end_core.h"

#include <algorithm>

namespace frontend {

// A negative time means none: earliest(-1, 50) is 50, and two negatives give a negative.
double earliest(double a, double b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

core::~core() {
    // The stand-in outlives a front end; it must not call into one gone.
    ivhost::set_observer(nullptr);
}

bool core::start(const ivhost::options& opt, const app_entry& app, double t, int64_t clock_ms) {
    app_ = app;
    set_up(opt);
    // Nothing is pending after a reset, so this only sets the clock.
    ivhost::advance_ms(clock_ms);
    attach();
    if (app.on_load) app.on_load();
    // Without a front end the stand-in returns once the app has started and
    // drawn its first picture; the front end feeds it from then on.
    InkViewMain(app.handler);
    begin(t);
    return ivhost::app_running();
}

void core::set_up(const ivhost::options& opt) {
    opt_ = opt;
    ivhost::reset(opt);
    ivhost::set_front_end(nullptr);
}

bool core::restart(double t, int64_t clock_start) {
    if (ivhost::app_running() || !app_.handler) return ivhost::app_running();
    ivhost::options o = opt_;
    o.clock_start = clock_start;
    return start(o, app_, t);
}

void core::show_notice(const std::string& title, const std::string& text) {
    ivhost::show_notice(title, text);
}

bool core::running() const {
    return ivhost::app_running();
}

void core::attach() {
    keys_.release_all();
    press_ = {};
    begun_ = false;
    shown_ = false;
    flash_until_ = -1;
    changed_.clear();
    whole_ = true;
    converted_ = false;
    ++version_;
    ivhost::set_observer(this);
}

void core::begin(double t) {
    base_ = t - double(ivhost::now_ms());
    last_ = t;
    shown_ = true;
    begun_ = true;
}

// Time never goes back: a t older than last_, or a result behind the host's clock, is raised, so
// catch_up gets no target in the past.
int64_t core::host_ms(double t) {
    last_ = std::max(last_, t);
    const int64_t ms = int64_t(last_ - base_);
    return std::max(ms, ivhost::now_ms());
}

void core::send(int type, int code) {
    if (key_sent_) key_sent_(type, code);
    ivhost::send_key(type, code);
}

void core::catch_up(int64_t target) {
    // The core's own events (a key's repeat, a pointer's long press) each
    // at its time, after the timers due by then; the clock reaches the
    // target even when the app closed on the way.
    while (ivhost::app_running()) {
        const int64_t repeat_due = keys_.next_due(), long_due = press_.long_due;
        const int64_t due = long_due < 0     ? repeat_due
                            : repeat_due < 0 ? long_due
                                             : std::min(long_due, repeat_due);
        if (due < 0 || due > target) break;
        if (due > ivhost::now_ms()) ivhost::advance_ms(due - ivhost::now_ms());
        if (!ivhost::app_running()) break;
        if (due == long_due) {
            press_.long_due = -1;
            if (on_long_press_) on_long_press_(*this);
            continue;
        }
        const int code = keys_.fire(ivhost::now_ms());
        if (code >= 0) send(EVT_KEY_REPEAT, code);
    }
    if (target > ivhost::now_ms()) ivhost::advance_ms(target - ivhost::now_ms());
}

void core::key_down(int key_id, int code, double t) {
    if (code == 0) return;
    catch_up(host_ms(t));
    if (ivhost::app_running() && keys_.press(key_id, code, ivhost::now_ms()))
        send(EVT_KEY_PRESS, code);
}

// The key is let go only after the repeats due while it was down: on a
// busy machine the release can be handled after they fell due.
void core::key_up(int key_id, double t) {
    if (!keys_.holds(key_id)) return;
    catch_up(host_ms(t));
    const int code = keys_.release(key_id);
    if (ivhost::app_running()) send(EVT_KEY_RELEASE, code);
}

void core::release_all(double t) {
    if (!keys_.holds_any()) return;
    catch_up(host_ms(t));
    const std::vector<int> codes = keys_.release_all();
    for (int code : codes)
        if (ivhost::app_running()) send(EVT_KEY_RELEASE, code);
}

void core::turn(double t) {
    catch_up(host_ms(t));
    if (ivhost::app_running()) ivhost::turn_reader();
}

void core::close(double t) {
    // release_all leaves the clock alone when no key is held, hence the separate catch_up after
    // it.
    release_all(t);
    catch_up(host_ms(t));
    if (ivhost::app_running()) ivhost::exit_app();
}

void core::key_event(int type, int code) {
    send(type, code);
}

void core::hold(int code, int64_t ms) {
    // The script's own key: no other is held while a command runs.
    constexpr int script_key = 0;
    const int64_t end = ivhost::now_ms() + ms;
    if (!keys_.press(script_key, code, ivhost::now_ms())) return;
    send(EVT_KEY_PRESS, code);
    if (ivhost::app_running()) catch_up(end);
    keys_.release(script_key);
    if (ivhost::app_running()) send(EVT_KEY_RELEASE, code);
}

void core::wait(int64_t ms) {
    catch_up(ivhost::now_ms() + ms);
}

void core::turn_to(int orientation) {
    ivhost::turn_reader_to(orientation);
}

void core::show() {
    ivhost::send_event(EVT_SHOW);
}

void core::exit() {
    ivhost::exit_app();
}

void core::kill() {
    ivhost::kill_app();
}

ivhost::overlay_kind core::top_overlay() const {
    return ivhost::top_overlay();
}

bool core::menu_choose(int id) {
    return ivhost::menu_choose(id);
}

bool core::menu_cancel() {
    return ivhost::menu_cancel();
}

bool core::dialog_press(int button) {
    return ivhost::dialog_press(button);
}

bool core::dialog_cancel() {
    return ivhost::dialog_cancel();
}

bool core::message_dismiss() {
    return ivhost::message_dismiss();
}

int64_t core::stand_in_ms() const {
    return ivhost::now_ms();
}

int core::width() const {
    return ivhost::width();
}

int core::height() const {
    return ivhost::height();
}

const uint8_t* core::grey() const {
    return ivhost::panel();
}

bool core::write_png(const std::string& path) const {
    return ivhost::write_png(path);
}

bool core::write_image_png(const std::string& path) const {
    return ivhost::write_image_png(path);
}

bool core::unpushed(int* x, int* y) const {
    return ivhost::first_unpushed(*x, *y);
}

const std::string& core::last_save_error() const {
    return ivhost::last_save_error();
}

void core::end_flash_if_over(double t) {
    if (flash_until_ < 0 || t < flash_until_) return;
    // The front end showed black: all of the panel is to be shown again.
    flash_until_ = -1;
    whole_ = true;
    ++version_;
}

double core::step(double t) {
    catch_up(host_ms(t));
    end_flash_if_over(t);
    double wake = -1;
    if (ivhost::app_running()) {
        const int64_t due = ivhost::next_due_ms(), repeat = keys_.next_due();
        int64_t next = due < 0 ? repeat : (repeat < 0 ? due : std::min(due, repeat));
        if (press_.long_due >= 0)
            next = next < 0 ? press_.long_due : std::min(next, press_.long_due);
        if (next >= 0) wake = base_ + double(next);
    }
    return earliest(wake, flash_until_);
}

void core::note_changed(const ivhost::panel_area& a) {
    ++version_;
    converted_ = false;
    if (whole_ || a.w <= 0 || a.h <= 0) return;
    if (a.x == 0 && a.y == 0 && a.w == ivhost::width() && a.h == ivhost::height()) {
        whole_ = true;
        changed_.clear();
        return;
    }
    // A full list shrinks to one box around its areas before the new one is added: 10 by 10 areas
    // at (0, 0) and (20, 5) become 30 by 15 at (0, 0).
    if (changed_.size() == max_changed_rects) {
        ivhost::panel_area b = changed_[0];
        for (const ivhost::panel_area& c : changed_) {
            // The right and bottom edges are taken before b.x and b.y move, since they depend on
            // the old corner.
            const int x1 = std::max(b.x + b.w, c.x + c.w), y1 = std::max(b.y + b.h, c.y + c.h);
            b.x = std::min(b.x, c.x);
            b.y = std::min(b.y, c.y);
            b.w = x1 - b.x;
            b.h = y1 - b.y;
        }
        changed_.assign(1, b);
    }
    changed_.push_back(a);
}

void core::convert_changed() {
    const int w = ivhost::width(), h = ivhost::height();
    if (w != rgba_w_ || h != rgba_h_) {
        rgba_w_ = w;
        rgba_h_ = h;
        rgba_.assign(size_t(w) * size_t(h), 0xFF000000u);
        whole_ = true;
        converted_ = false;
    }
    // Converted areas stay in changed_, so rgba can be called between paints without losing what
    // paint has to report.
    if (converted_) return;
    converted_ = true;
    if (whole_) changed_.assign(1, {0, 0, w, h});
    const uint8_t* panel = ivhost::panel();
    for (const ivhost::panel_area& a : changed_) {
        // Areas come from the stand-in inside its screen; a new size since
        // makes them whole_ above, but stay inside all the same.
        const int x0 = std::clamp(a.x, 0, w), y0 = std::clamp(a.y, 0, h);
        const int x1 = std::clamp(a.x + a.w, x0, w), y1 = std::clamp(a.y + a.h, y0, h);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* from = panel + size_t(y) * size_t(w);
            uint32_t* to = rgba_.data() + size_t(y) * size_t(w);
            // The grey goes into all three colour bytes under full alpha: 0x80 becomes 0xFF808080.
            for (int x = x0; x < x1; ++x) to[x] = 0xFF000000u | (from[x] * 0x010101u);
        }
    }
}

const uint32_t* core::rgba() {
    convert_changed();
    return rgba_.data();
}

const std::vector<ivhost::panel_area>& core::paint(double t) {
    painted_.clear();
    end_flash_if_over(t);
    // During a flash no area is handed out and the pending ones are kept for a later paint.
    if (flashing(t)) return painted_;
    convert_changed();
    if (whole_)
        painted_.assign(1, {0, 0, rgba_w_, rgba_h_});
    else
        painted_ = changed_;
    whole_ = false;
    changed_.clear();
    return painted_;
}

void core::repaint_whole() {
    whole_ = true;
    converted_ = false;
    ++version_;
}

void core::on_message(int icon, const std::string& title, const std::string& text, int timeout_ms) {
    if (next_) next_->on_message(icon, title, text, timeout_ms);
}

void core::on_dialog(int icon, const std::string& title, const std::string& text,
                     const std::string& button1, const std::string& button2) {
    if (next_) next_->on_dialog(icon, title, text, button1, button2);
}

void core::on_menu(const menu_item* items, int initial_id, int x, int y) {
    if (next_) next_->on_menu(items, initial_id, x, y);
}

void core::on_update(const ivhost::update_record& u) {
    // The flash is timed from last_, the latest time the front end gave. Updates between attach
    // and begin start none, as shown_ is still false.
    if (u.mode == ivhost::update_mode::full && flash_ && shown_) {
        flash_until_ = last_ + flash_ms;
        ++version_;
    }
    if (next_) next_->on_update(u);
}

void core::on_timer_set(const std::string& name, int ms) {
    if (next_) next_->on_timer_set(name, ms);
}

void core::on_timer_clear(const std::string& name) {
    if (next_) next_->on_timer_clear(name);
}

void core::on_close() {
    if (next_) next_->on_close();
}

void core::on_panel_changed(const ivhost::panel_area& where) {
    note_changed(where);
    if (next_) next_->on_panel_changed(where);
}

void core::on_config_saved(const std::string& path) {
    ++saves_;
    if (next_) next_->on_config_saved(path);
}

}  // namespace frontend
