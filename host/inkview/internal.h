// What the parts of the stand-in share among themselves; never seen by the
// app or the front ends.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "inkview/host.h"

namespace ivhost::detail {

// A grey pixel buffer to draw into (the app's image, or the panel when the
// stand-in draws its overlays).
struct surface {
    uint8_t* px;
    int w;
    int h;
};

struct rect {
    int x, y, w, h;
};

// Intersection; w or h 0 when empty. Works in 64 bits so huge values from
// the app cannot overflow.
rect clip_rect(int64_t x, int64_t y, int64_t w, int64_t h, const rect& to);

void fill(surface& s, const rect& clip, int64_t x, int64_t y, int64_t w, int64_t h, uint8_t grey);
void outline(surface& s, const rect& clip, int64_t x, int64_t y, int64_t w, int64_t h,
             uint8_t grey);
void line(surface& s, const rect& clip, int x1, int y1, int x2, int y2, uint8_t grey);
// grey laid over pixel p with coverage a (0..255), rounded to nearest.
inline uint8_t blend(uint8_t p, uint8_t grey, int a) {
    return uint8_t(p + ((int(grey) - p) * a + (grey > p ? 127 : -127)) / 255);
}

// ---- fonts (fonts.cpp) -------------------------------------------------------
struct font_data;
void fonts_reset();
// A font for the stand-in's own overlays; null when none is installed.
inkview_font* ui_font(int size, bool bold);
int text_width(inkview_font* f, const char* s, size_t n);
int font_ascent(inkview_font* f);
// The face's own line height, by which the stand-in spaces its lines.
int face_line_height(inkview_font* f);
// Draws one line with its baseline at y, clipped to clip.
void draw_text_line(surface& s, const rect& clip, inkview_font* f, int x, int baseline,
                    uint8_t grey, const char* text, size_t n);
bool font_is_open(const inkview_font* f);
std::string font_name(const inkview_font* f);

// ---- overlays (overlays.cpp) -------------------------------------------------
struct overlay {
    virtual ~overlay() = default;
    virtual overlay_kind kind() const = 0;
    virtual void draw(surface& s) = 0;
    // A press or repeat while this overlay is on top.
    virtual void key(int type, int code) = 0;
    // Message boxes only: time-out (ms on the host clock), -1 none.
    int64_t deadline = -1;
    uint64_t seq = 0;
};

// ---- the stand-in's state ----------------------------------------------------
struct timer_entry {
    std::string name;
    int64_t due = 0;
    uint64_t seq = 0;
    bool pending = false;
};

struct state {
    options opt;
    // reset() has run: a front end set the stand-in up.
    bool configured = false;
    int w = 600, h = 800;
    int orientation = 0;
    std::vector<uint8_t> image, pushed, base, panel;
    // The panel is put together again only when someone looks at it: all
    // of it, or (no overlay shown) only where base changed since.
    bool panel_stale = false;
    rect panel_due = {};
    // Where the app drew since image and pushed last agreed: only there can
    // they differ. A few rectangles; more are merged into their bounds.
    static constexpr int max_unchecked = 8;
    rect unchecked[max_unchecked] = {};
    int unchecked_count = 0;

    bool update_log_on = false;
    std::vector<update_record> updates;
    bool draw_log_on = false;
    std::vector<draw_call> draws;

    observer* obs = nullptr;
    front_end* fe = nullptr;

    event_handler_proc handler = nullptr;
    bool running = false;
    bool close_pending = false;
    bool closing = false;
    // How many calls into app code are running, one inside another.
    int app_call_depth = 0;

    int64_t now = 0;
    uint64_t seq = 0;
    std::map<timer_proc, timer_entry> timers;

    std::vector<std::unique_ptr<overlay>> overlays;
    // The key that closed an overlay: its repeats and release are eaten.
    bool swallowing = false;
    int swallow_code = 0;

    std::vector<std::string> refused_fonts;
    int reported_line_height = 0;

    // Why the latest SaveConfig failed; "" after a success.
    std::string save_error;
};

// The one stand-in: everything it holds between calls.
state& stand_in();

// The app drew into this rectangle of its image (clipped here).
void note_drawn(int64_t x, int64_t y, int64_t w, int64_t h);
// Takes a list rather than a vector: nothing is allocated while the log is off.
void draw_logged(const char* op, std::initializer_list<int> args, const char* text = nullptr);

// The panel is base plus every overlay from now on: marks it to be put
// together at the next look, and tells the observer.
void recompose_panel();
// SaveConfig wrote the file at this host path: tells the observer.
void config_saved(const std::string& path);
// The panel as it is now.
const std::vector<uint8_t>& current_panel();
void set_screen_size(int w, int h);
// Runs app code (handler, timer, menu or dialog procedure); a CloseApp made
// inside it takes effect when the outermost call returns.
template <class F>
void call_app(F&& f);
void enter_app_call();
void leave_app_call();

template <class F>
void call_app(F&& f) {
    enter_app_call();
    f();
    leave_app_call();
}

void push_overlay(std::unique_ptr<overlay> o);
// Removes o (and everything above it), shows the panel beneath again.
void pop_overlay(overlay* o);
void clear_overlays();
overlay* top();

// After a key closes an overlay.
void swallow(int code);

}  // namespace ivhost::detail
