// What every front end (the window, the page, quarn-sim) does with the
// stand-in and the app, written once: a front end only turns its system's
// events into calls here and shows the panel this gives it. Nothing here
// waits or reads a clock: every call brings the time along, in milliseconds
// on the front end's own clock (SDL's ticks, the page's performance.now(),
// quarn-sim's virtual clock).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "inkview/host.h"
#include "key_repeat.h"
#include "pointer.h"

namespace frontend {

// A reader's full refresh blinks black for about this long: long enough to
// be seen, short enough not to annoy.
constexpr double flash_ms = 150;

// Most rectangles kept apart between two paints; more are merged into
// their bounds (a paint then covers a little more than changed).
constexpr size_t max_changed_rects = 16;

// The app a front end plays: its event handler, what a fresh load of the
// program would zero (run before every start), and the fields of its state
// line after "event":"state", each starting with a comma (null: none).
struct app_entry {
    event_handler_proc handler = nullptr;
    void (*on_load)() = nullptr;
    void (*write_state)(std::string& out) = nullptr;
};

class core : public ivhost::observer {
  public:
    // Every event of the stand-in is passed on to `next` (the window's
    // --trace lines) after the core has taken it; null for none.
    explicit core(ivhost::observer* next = nullptr) : next_(next) {}
    ~core() override;

    // Whether a full refresh shows black for flash_ms.
    void set_flash(bool on) { flash_ = on; }
    // Each key event the core sends to the app, for a trace.
    void set_key_sent(std::function<void(int type, int code)> f) { key_sent_ = std::move(f); }

    // Sets the stand-in up as `opt` with its clock at clock_ms, loads the
    // app afresh and sends it the start and show events (attach, then
    // begin(t)): its first picture is up at time t. False when the app
    // closed during its start.
    bool start(const ivhost::options& opt, const app_entry& app, double t, int64_t clock_ms = 0);
    // What a start does first: the stand-in set up as `opt`, no app running.
    void set_up(const ivhost::options& opt);
    // Starts the app again as last started, after it has closed, with the
    // reader's wall clock then at clock_start (s).
    bool restart(double t, int64_t clock_start);
    bool running() const;
    // The stand-in's options as last set up.
    const ivhost::options& options() const { return opt_; }
    // A front end's word to the player over the panel (the game has
    // closed), as the reader's system shows its own.
    void show_notice(const std::string& title, const std::string& text);

    // Makes the core the stand-in's observer; call after ivhost::reset and
    // before InkViewMain. Held keys, a flash and the painted panel are
    // forgotten.
    void attach();
    // The app's first picture is up at time t: from now on full refreshes
    // flash, and stand-in time now_ms() is time t.
    void begin(double t);

    // A PC key went down or up. key_id names the physical key, code is the
    // reader's key code (0: none of the reader's keys, ignored). A key
    // already held gives no second press; repeats come from here.
    void key_down(int key_id, int code, double t);
    void key_up(int key_id, double t);
    // The front end lost the keyboard: every held key is released.
    void release_all(double t);
    // The reader turns between portrait and landscape.
    void turn(double t);
    // The front end goes away: the app closes (and saves its settings).
    void close(double t);
    // Pointer play (the window, the page): (x, y) in panel pixels as the
    // panel is shown (after a turn too); button 0 is the primary one (left
    // click, a touch), 1 the secondary (right click). On the board a tap puts
    // the cursor on the cell and opens it as OK does; a primary press held
    // for the app's long-press time (fired by step() while still held) or a
    // secondary one marks it as a long OK does. A tap on a bar button
    // presses it, on a message, dialog or menu answers it (ivhost::
    // overlay_tap). A tap acts at the release, on what the press began on;
    // released elsewhere, it does nothing.
    void pointer_down(int x, int y, int button, double t);
    void pointer_up(int x, int y, double t);
    // The pointer went away without a release (a touch cancelled, the
    // window lost it): the press does nothing more.
    void pointer_cancel(double t);
    // The app has closed (CloseApp, or the front end's close) since begin().
    bool app_closed() const { return begun_ && !ivhost::app_running(); }

    // Runs everything due by t (timers, repeats, the end of a flash) and
    // gives the time of the next thing due, or -1 when nothing is.
    double step(double t);

    // True while a full refresh shows black.
    bool flashing(double t) const { return flash_until_ >= 0 && t < flash_until_; }
    // Goes up whenever what the front end shows changed: the panel, a
    // flash begun or over.
    uint32_t version() const { return version_; }
    // How many times the app saved a configuration file.
    uint32_t saves() const { return saves_; }

    // The panel as 32-bit pixels 0xFFgggggg, width() x height() row by
    // row: bytes R, G, B, A in memory on a little-endian machine (a canvas's
    // RGBA) and, the three being equal, SDL's ARGB8888 as well. Up to date
    // as of the last paint() or rgba().
    const uint32_t* rgba();
    // Brings the pixels up to date where the panel changed and gives those
    // rectangles (empty: nothing changed); after a flash, a turn or a new
    // size, the whole panel. While flashing(t), gives nothing and keeps
    // them for the paint after the flash.
    const std::vector<ivhost::panel_area>& paint(double t);
    // The next paint gives the whole panel (the front end lost its picture).
    void repaint_whole();

    // The stand-in's time for front-end time t, never behind what it has
    // reached.
    int64_t host_ms(double t);

    // quarn-sim's commands, on the stand-in's clock.
    // One key event as it is: no repeat comes of it.
    void key_event(int type, int code);
    // A key held for ms: its press, the repeats a reader gives, its release.
    void hold(int code, int64_t ms);
    // Time passes: timers run in due order, message boxes time out.
    void wait(int64_t ms);
    // The reader turns to orientation 0..3 (the app hears it).
    void turn_to(int orientation);
    // The show event, as when the reader shows the app again.
    void show();
    // The app ends with its exit event; kill() without it, as a killed
    // process.
    void exit();
    void kill();
    // The open menu, dialog or message box, worked as a player would
    // (ivhost's functions of those names).
    ivhost::overlay_kind top_overlay() const;
    bool menu_choose(int id);
    bool menu_cancel();
    bool dialog_press(int button);
    bool dialog_cancel();
    bool message_dismiss();

    // The stand-in's clock.
    int64_t stand_in_ms() const;
    // The panel's size and its 8-bit greys, row by row.
    int width() const;
    int height() const;
    const uint8_t* grey() const;
    // The panel, or the app's image (all drawn, pushed or not), as an 8-bit
    // grey PNG file; false when it cannot be written.
    bool write_png(const std::string& path) const;
    bool write_image_png(const std::string& path) const;
    // The first pixel the app drew that has not reached the panel.
    bool unpushed(int* x, int* y) const;
    // Why the latest save failed; "" when it did not.
    const std::string& last_save_error() const;

    void on_message(int icon, const std::string& title, const std::string& text,
                    int timeout_ms) override;
    void on_dialog(int icon, const std::string& title, const std::string& text,
                   const std::string& button1, const std::string& button2) override;
    void on_menu(const menu_item* items, int initial_id, int x, int y) override;
    void on_update(const ivhost::update_record& u) override;
    void on_timer_set(const std::string& name, int ms) override;
    void on_timer_clear(const std::string& name) override;
    void on_close() override;
    void on_panel_changed(const ivhost::panel_area& where) override;
    void on_config_saved(const std::string& path) override;

  private:
    void send(int type, int code);
    // Runs timers and repeats due by `target` (stand-in ms), each at its
    // time, in order; then moves the clock there.
    void catch_up(int64_t target);
    void end_flash_if_over(double t);
    // The held primary press on a cell has lasted the long-press time.
    void fire_long_press();
    void note_changed(const ivhost::panel_area& a);
    // Converts what changed since the last paint (everything when whole_).
    void convert_changed();

    ivhost::observer* next_;
    std::function<void(int, int)> key_sent_;
    ivhost::options opt_;  // as last started
    app_entry app_;
    bool flash_ = true;
    bool shown_ = false;  // the first picture is no full refresh the player sees
    double base_ = 0;     // front-end time at stand-in time 0
    double last_ = 0;     // the latest front-end time given
    double flash_until_ = -1;
    uint32_t version_ = 0;
    uint32_t saves_ = 0;
    key_repeater keys_;
    bool begun_ = false;
    pointer_press press_;
    // Pointer play works the game itself (pointer.cpp, in the game's
    // library): the core reaches its long press only through this, set at
    // a press, so that quarn-sim and the drop-in carry none of the game.
    void (*on_long_press_)(core&) = nullptr;

    // The panel's pixels as last converted, and what changed since.
    int rgba_w_ = 0, rgba_h_ = 0;
    std::vector<uint32_t> rgba_;
    bool whole_ = true;                        // the next paint is of the whole panel
    bool converted_ = false;                   // the pixels hold what changed_ names
    std::vector<ivhost::panel_area> changed_;  // since the last paint
    std::vector<ivhost::panel_area> painted_;  // what the last paint gave
};

// The earlier of two due times, -1 meaning none.
double earliest(double a, double b);

}  // namespace frontend
