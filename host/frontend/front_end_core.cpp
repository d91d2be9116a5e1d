#include "front_end_core.h"

#include <algorithm>

#include "app/key_test_screen.h"
#include "app/keys.h"

namespace frontend {

double earliest(double a, double b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

core::~core() {
    // The stand-in outlives a front end; it must not call into one gone.
    ivhost::set_observer(nullptr);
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
    // A bound on the steps, so that a timer that keeps arming itself for
    // now cannot hold the front end forever.
    for (int guard = 0; guard < 100000 && ivhost::app_running(); ++guard) {
        const int64_t host = ivhost::now_ms();
        const int64_t timer_due = ivhost::next_due_ms();
        const int64_t repeat_due = keys_.next_due();
        const int64_t long_due = press_.long_due;
        const int64_t own_due = long_due < 0     ? repeat_due
                                : repeat_due < 0 ? long_due
                                                 : std::min(long_due, repeat_due);
        if (own_due >= 0 && own_due <= target && (timer_due < 0 || own_due < timer_due)) {
            if (own_due > host) ivhost::advance_ms(own_due - host);
            if (!ivhost::app_running()) return;
            if (own_due == long_due) {
                fire_long_press();
                continue;
            }
            const int code = keys_.fire(ivhost::now_ms());
            if (code >= 0) send(EVT_KEY_REPEAT, code);
            continue;
        }
        if (timer_due >= 0 && timer_due <= target) {
            ivhost::advance_ms(std::max<int64_t>(timer_due - host, 0));
            // A timer due now that advancing did not run would spin forever.
            if (ivhost::now_ms() == host && ivhost::next_due_ms() == timer_due) break;
            continue;
        }
        break;
    }
    if (ivhost::app_running() && target > ivhost::now_ms())
        ivhost::advance_ms(target - ivhost::now_ms());
}

void core::key_down(int key_id, int code, double t) {
    if (code == 0) return;
    catch_up(host_ms(t));
    if (ivhost::app_running() && keys_.press(key_id, code, ivhost::now_ms()))
        send(EVT_KEY_PRESS, code);
}

void core::key_up(int key_id, double t) {
    const int code = keys_.release(key_id);
    if (code < 0) return;
    catch_up(host_ms(t));
    if (ivhost::app_running()) send(EVT_KEY_RELEASE, code);
}

void core::release_all(double t) {
    const std::vector<int> codes = keys_.release_all();
    if (codes.empty()) return;
    catch_up(host_ms(t));
    for (int code : codes)
        if (ivhost::app_running()) send(EVT_KEY_RELEASE, code);
}

void core::turn(double t) {
    catch_up(host_ms(t));
    if (ivhost::app_running()) ivhost::turn_reader();
}

void core::close(double t) {
    release_all(t);
    catch_up(host_ms(t));
    if (ivhost::app_running()) ivhost::exit_app();
}

void core::pointer_down(int x, int y, int button, double t) {
    catch_up(host_ms(t));
    // A second button while one is held ends the first press unfinished.
    press_ = {};
    if (!ivhost::app_running()) return;
    press_.held = true;
    const bool primary = button == 0;
    if (ivhost::top_overlay() != ivhost::overlay_kind::none) {
        if (!primary) return;
        press_.on = pointer_press::overlay;
        press_.spot = ivhost::overlay_at(x, y);
        return;
    }
    press_.target = pointer_target_at(x, y);
    if (press_.target.kind == pointer_target::button) {
        if (primary) press_.on = pointer_press::button;
        return;
    }
    if (press_.target.kind != pointer_target::cell) return;
    const int cx = press_.target.x, cy = press_.target.y;
    // The cursor shows at once which cell the press holds.
    ivhost::call_as_app([&] {
        pointer_cursor_to(cx, cy);
        if (!primary) pointer_mark();
    });
    if (!primary) return;
    press_.on = pointer_press::cell;
    press_.long_due = ivhost::now_ms() + LONG_PRESS_MS;
}

void core::fire_long_press() {
    press_.long_due = -1;
    press_.on = pointer_press::nothing;
    // Something came over the board, or the key test began, since the press.
    if (ivhost::top_overlay() != ivhost::overlay_kind::none || key_test) return;
    const int cx = press_.target.x, cy = press_.target.y;
    ivhost::call_as_app([&] {
        pointer_cursor_to(cx, cy);
        pointer_mark();
    });
}

void core::pointer_up(int x, int y, double t) {
    if (!press_.held) return;
    catch_up(host_ms(t));
    const pointer_press p = press_;
    press_ = {};
    if (!ivhost::app_running()) return;
    switch (p.on) {
        case pointer_press::overlay:
            if (ivhost::overlay_at(x, y) == p.spot) ivhost::overlay_tap(x, y);
            return;
        case pointer_press::cell:
        case pointer_press::button: {
            if (ivhost::top_overlay() != ivhost::overlay_kind::none) return;
            if (pointer_target_at(x, y) != p.target) return;
            const int cx = p.target.x, cy = p.target.y;
            ivhost::call_as_app([&] {
                if (p.on == pointer_press::button) {
                    pointer_press_button(cx);
                    return;
                }
                pointer_cursor_to(cx, cy);
                pointer_open();
            });
            return;
        }
        case pointer_press::nothing:
            return;
    }
}

void core::pointer_cancel(double t) {
    if (!press_.held) return;
    catch_up(host_ms(t));
    press_ = {};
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
    if (changed_.size() == max_changed_rects) {
        ivhost::panel_area b = changed_[0];
        for (const ivhost::panel_area& c : changed_) {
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
