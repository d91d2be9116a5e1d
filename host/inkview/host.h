// The desktop stand-in for InkView: what front ends (quarn-sim, the SDL
// window, tests, fuzzers, benchmarks) use to configure it, feed it events
// and time, and look at the image, the panel and the logs.
//
// The app only ever sees src/platform/*.h; this header is host-side only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/inkview_app.h"
#include "platform/inkview_screen.h"

// The stand-in's font record. The app only holds it; font_reported_height
// tells the app what it reports.
struct inkview_font {
    int32_t size;             // pixel size asked for
    int32_t height;           // the face's own line height, for the stand-in's drawing
    int32_t reported_height;  // what the app is told: 0 (none, as on a reader) unless a test set it
    void* impl;               // the stand-in's own data
};

namespace ivhost {

// ---- configuration (before InkViewMain) -----------------------------------

// How a partial update reaches the panel.
enum class panel_model {
    // As an e-ink controller drives it: only the pixels whose value changed
    // since they were last pushed; the others keep what the panel shows,
    // even a black or white an earlier fast update left (until a full
    // refresh).
    changed,
    // Every pixel of the rectangle, thresholded by a black-and-white
    // update: the worst case.
    strict,
    // Every pixel of the rectangle with its own grey, fast updates too: the
    // app's image as it pushed it, without the panel's ghosts.
    image,
};
// Every model, in the order the command lines list them.
inline constexpr panel_model panel_models[] = {panel_model::changed, panel_model::strict,
                                               panel_model::image};
// "changed", "strict" or "image", as the command lines spell them.
const char* panel_model_name(panel_model m);
// False when the name is none of them.
bool parse_panel_model(const std::string& name, panel_model* out);
// The names joined by `between` ("changed|strict|image" with "|").
std::string panel_model_names(const char* between);

struct options {
    int width = 600;
    int height = 800;
    // Folder that stands for the reader's /mnt/ext1. Empty: OpenConfig gives
    // null (nothing is written anywhere). Paths outside /mnt/ext1 and paths
    // with ".." components are refused.
    std::string root;
    // The reader's global "language" value; has_language false = none.
    bool has_language = false;
    std::string language;
    // Wall time (s) at host clock 0 ms; platform_now() = this + elapsed s.
    int64_t clock_start = 1000000000;
    panel_model panel = panel_model::changed;
    // No font opens (OpenFont gives null, EnumFonts lists none), as on a
    // reader without a usable font.
    bool no_fonts = false;
    // SaveConfig writes nothing and fails: another copy of the game keeps
    // the data folder (data_lock.h), and its records must not be overwritten.
    bool saves_refused = false;
};

// Resets every piece of stand-in state (screen, panel, timers, overlays,
// logs, fonts kept open, orientation 0, clock 0 ms) and applies the
// options. The observer and the front end stay set.
void reset(const options& opt);
const options& current_options();
// Where a reader path under /mnt/ext1 lies under root, the folder that stands
// for it; "" for a path outside /mnt/ext1, one that would climb out with
// "..", or a folder.
std::string host_path_under(const std::string& root, const char* path);

// When a program calls InkViewMain without having reset the stand-in first
// (a reader's app that knows nothing of it), InkViewMain calls this instead,
// if set. The drop-in libinkview.so sets it to run quarn-sim.
using unconfigured_main = void (*)(event_handler_proc handler);
void set_unconfigured_main(unconfigured_main f);

// ---- front end and main loop ---------------------------------------------

// InkViewMain sends 21, then 23, then calls run(); run() feeds events and
// time until the app has closed (app_running() false) or input ends.
// Without a front end InkViewMain returns right after 23 and the app stays
// running, so tests can go on with send_key and advance_ms.
// A CloseApp made inside app code (a handler, timer, menu or dialog
// procedure) prints on_close at once and delivers 22 when that code returns.
struct front_end {
    virtual ~front_end() = default;
    virtual void run() = 0;
};
void set_front_end(front_end* fe);
bool app_running();
// The reader turned: SetOrientation(orientation), then the orientation
// event (32) to the app (the sim's `orientation N`).
void turn_reader_to(int orientation);
// The front ends' turn: between portrait (0) and landscape (3), as the
// app's own menu turns the reader.
void turn_reader();
// Ends the app without the exit event (the sim's `kill`).
void kill_app();
// Delivers the exit event (22) and ends the loop (the sim's `exit`).
void exit_app();

// Runs f as app code, as the stand-in runs a handler or a timer (a CloseApp
// inside it takes effect once it returns): for a front end that works the
// app's own operations, which a reader's keys cannot reach, itself.
void call_as_app(const std::function<void()>& f);

// ---- input ---------------------------------------------------------------

// A key event (25, 26, 28). Goes to the top overlay if one is up (and the
// key that closed an overlay, its repeats and its release are swallowed),
// else to the app. Returns the handler's result (1 when an overlay took
// it, 0 when no app runs).
int send_key(int type, int code);
// Any other event straight to the app handler (23, 32, ...); 22 is the
// same as exit_app().
int send_event(int type, int par1 = 0, int par2 = 0);

// ---- time ------------------------------------------------------------------

int64_t now_ms();
// The wall time the app sees, in seconds: what platform_now() gives.
int32_t wall_seconds();
// Moves the host clock forward, running every timer that falls due on the
// way in due order (ties: order of arming) with the clock at its due time,
// and closing message boxes whose time-out passed.
void advance_ms(int64_t ms);
// Due time of the next pending timer or message time-out; -1 when none.
int64_t next_due_ms();

// ---- overlays --------------------------------------------------------------

enum class overlay_kind { none, message, dialog, menu };
// Levels of a menu the stand-in opens, shows and walks: deeper than any
// menu the app builds, so that a cycle or a runaway list stops.
constexpr int max_menu_depth = 8;
overlay_kind top_overlay();
// The sim's `menu ID`: walks the open menu as a player would and chooses
// the command with that id. False when no menu is open or no such command.
bool menu_choose(int id);
bool menu_cancel();
bool dialog_press(int button);  // 1 or 2
bool dialog_cancel();
bool message_dismiss();
// For tests of the overlays: the id of the highlighted menu item in the
// innermost open level (-1 when none), how many levels are open (0 when no
// menu is on top), and the highlighted dialog button (1, 2; 0 = no dialog).
int menu_selected_id();
int menu_depth();
int dialog_selected();

// A message box over the panel that no app asked for, in the look of the
// system's own: a front end's word to the player (the game has closed). No
// observer hears of it as a message; reset() takes it away.
void show_notice(const std::string& title, const std::string& text);

// A pointer (a touch, a click) on the overlays, which the stand-in works as
// a touch reader's system does its own: what lies at (x, y) of the panel.
struct overlay_spot {
    overlay_kind kind = overlay_kind::none;  // the top overlay's; none when none is up
    bool inside = false;                     // on one of its boxes
    int level = 0;                           // a menu's level, 1 the first
    int item = -1;  // a dialog's button (1, 2) or a menu's selectable item (its index); -1 none
    bool operator==(const overlay_spot& o) const {
        return kind == o.kind && inside == o.inside && level == o.level && item == o.item;
    }
    bool operator!=(const overlay_spot& o) const { return !(*this == o); }
};
overlay_spot overlay_at(int x, int y);
// A tap at (x, y) on the top overlay: a message closes wherever it lands; a
// dialog's button is pressed, elsewhere in the box the highlighted one, as
// OK would; a menu's command is chosen and a submenu opened, and outside
// every level the menu closes. False when no overlay is up.
bool overlay_tap(int x, int y);

// ---- screen ----------------------------------------------------------------

int width();
int height();
// 8-bit grey, width() * height(), row-major.
const uint8_t* image();
// What the e-ink shows: what the app's updates left there (see
// panel_model) plus overlays.
const uint8_t* panel();
// The same without the overlays on top.
const uint8_t* panel_beneath_overlays();
// The app's image as last pushed (before black-and-white thresholding);
// equals image() wherever everything drawn has reached the panel.
const uint8_t* pushed();
// 0xRRGGBB to grey by luma; the five greys the system uses map to their
// own level (0x808080 is 128).
uint8_t grey_of(int rgb);
// How a grey shows after a black-and-white update: below 128 black.
uint8_t bw_of(uint8_t grey);
// The first pixel, row by row, where image() and pushed() differ: drawing
// that has not reached the panel. False when there is none.
bool first_unpushed(int& x, int& y);

enum class update_mode { partial, bw, full };
// "partial", "bw" or "full", as front ends print it.
const char* update_mode_name(update_mode m);
struct update_record {
    update_mode mode;
    int x, y, w, h;
};
// A rectangle of the panel, inside width() x height().
struct panel_area {
    int x, y, w, h;
};
// Every panel update, in order, while the log is on (off after reset):
// kept only for a consumer that asked, so a long session does not grow.
void set_update_log(bool on);
const std::vector<update_record>& update_log();
void clear_update_log();

// Optional log of drawing calls, for tests.
struct draw_call {
    std::string op;         // "FillArea", "DrawRect", "DrawLine", "ClearScreen",
                            // "SetFont", "DrawTextRect", "OpenFont", "CloseFont", ...
    std::vector<int> args;  // numeric arguments in call order
    std::string text;       // text or font name where the call has one
};
void set_draw_log(bool on);
const std::vector<draw_call>& draw_log();
void clear_draw_log();

// ---- observer: everything a front end may print or react to --------------

struct observer {
    virtual ~observer() = default;
    virtual void on_message(int /*icon*/, const std::string& /*title*/, const std::string& /*text*/,
                            int /*timeout_ms*/) {}
    virtual void on_dialog(int /*icon*/, const std::string& /*title*/, const std::string& /*text*/,
                           const std::string& /*button1*/, const std::string& /*button2*/) {}
    virtual void on_menu(const menu_item* /*items*/, int /*initial_id*/, int /*x*/, int /*y*/) {}
    virtual void on_update(const update_record& /*u*/) {}
    virtual void on_timer_set(const std::string& /*name*/, int /*ms*/) {}
    virtual void on_timer_clear(const std::string& /*name*/) {}
    virtual void on_close() {}
    // This part of the panel changed (an update; an overlay drawn or
    // removed, or a new screen size, change it whole).
    virtual void on_panel_changed(const panel_area& /*where*/) {}
    // SaveConfig wrote the file at this host path.
    virtual void on_config_saved(const std::string& /*path*/) {}
};
void set_observer(observer* obs);

// Writes the panel as an 8-bit grey PNG; false on failure.
bool write_png(const std::string& path);
// The same of the app's image: what was drawn, pushed or not.
bool write_image_png(const std::string& path);

// Fonts: the names of the font files installed (what EnumFonts lists,
// unless no_fonts), the everyday sans first.
std::vector<std::string> installed_families();
// For tests of the fallback chain: names OpenFont must refuse, and the line
// height that fonts opened from now on report to the app (0, as on a reader
// and by default: none).
void set_refused_font_names(const std::vector<std::string>& names);
void set_reported_line_height(int h);

// ---- disk faults, for tests of the settings file --------------------------

// What every following SaveConfig meets until it is set back to none.
// reset() leaves it as it is, so a test can set it before InkViewMain.
enum class save_fault {
    none,
    // The folder takes no new file, as on a read-only mount (EROFS): the
    // save fails before anything is written.
    read_only,
    // The process dies (_exit with save_crash_exit_code) once the new file
    // is written and flushed, before it replaces the old one.
    crash,
    // The process stops itself (SIGSTOP) at that same moment, so that a test
    // can hold one save there while another copy saves and reads.
    pause,
};
constexpr int save_crash_exit_code = 86;
void set_save_fault(save_fault f);

// Why the latest SaveConfig failed, for a front end to tell the player;
// "" when it succeeded or none was made since reset().
const std::string& last_save_error();

// Faults where the game calls, as a reader's configuration calls may fail:
// the n-th call of that kind from now (1 = the next) fails once. OpenConfig
// gives no handle, ReadInt and ReadString give the default, SaveConfig gives
// 0 and leaves the file as it was. n = 0 clears; reset() leaves it.
enum class config_call { open, read, save };
void fail_config_call(config_call which, uint32_t n);
// The countdown reached its call since fail_config_call was last called.
bool config_fault_fired();

}  // namespace ivhost
