// quarn in a browser, the game the player sees. The page drives the stand-in in steps through the
// front-end core (host/frontend), as the window does: a key event, or a timer the page sets for
// the next thing due (the app's timers, a held key's repeat, the end of a flash). Nothing here
// waits, so the browser's event loop never blocks on the game. The page reads the panel to show
// it.
//
// What the page calls (t is always performance.now()):
//   web_start(w, h, lang, panel, flash, t)  starts the game: a w x h screen, the reader's language
//       ("en", "ru"), the panel model (0 changed, 1 strict, 2 image: web_choices' order) and
//       whether a full refresh flashes; 1 when it runs. web_restart(t): again, after it closed.
//   web_key(down, key_id, code, t), web_release_keys(t), web_turn(t), web_close(t): the keys,
//       the lost keyboard, F5, leaving the page.
//   web_pointer_down(x, y, button, t), web_pointer_up(x, y, t), web_pointer_cancel(t): a touch or
//       a mouse on the canvas, (x, y) in panel pixels (the canvas's client coordinates divided by
//       its scale), button 0 the primary one (a touch, the left button), 1 the secondary (the
//       right button). A tap opens a cell, a long press (web_step fires it) or a right click
//       marks it; taps press the bar's buttons and answer messages, dialogs and the menu.
//   web_app_closed()  1 once the game has closed (Back on a fresh board, Exit, the menu's quit)
//       and has not been started again.
//   web_step(t)  runs what is due; the page time of the next thing due, or -1.
//   web_running(), web_width(), web_height(), web_saves() (goes up at every save of the data
//       folder's files: the page then keeps them), web_state() (quarn-sim's state line),
//       web_settings_file() (the game's settings file under the data folder).
// Painting only what changed:
//   int web_paint(t)  -1 while a full refresh shows black (paint the canvas black and call again
//       after the flash, which web_step's wake time includes); else the number n of rectangles
//       of the panel that changed since the last web_paint, 0 when none. After a flash, a turn
//       or a new size, one rectangle: the whole panel.
//   const int32_t* web_paint_rects()  those n rectangles, four int32 each: x, y, w, h, inside
//       web_width() x web_height().
//   const uint8_t* web_panel_rgba()  the panel's RGBA bytes, web_width() x web_height() x 4, row
//       by row, up to date for every rectangle web_paint gave. Wrap it without a copy,
//       new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h) (again after
//       each call: the memory may grow), and put each rectangle with
//       ctx.putImageData(image, 0, 0, x, y, w, h).
//   web_flashing(t)  1 while a full refresh shows black at t, as web_paint's -1 says.
// Choices, from the C++ that holds them:
//   const char* web_choices()  JSON: {"screens":[{"name","width","height","what"}...],
//       "side":{"min","max"}, "scale":{"min","max"}, "panels":["changed","strict","image"],
//       "languages":["en","ru"], "keys":[{"pc":["Return","keypad Enter","Space"],"reader":"OK",
//       "does":"open a cell; ...","held":"flag, ..."}...]}: "keys" is the PC keys' one table,
//       a line for each reader key (its PC keys' names, the reader key, what it does on the
//       board, what holding it does, "" for nothing), the window's help and the README's.
//   int web_parse_screen(text)  a preset name or WxH within the side range: (w << 16) | h; 0 when
//       it is neither.
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "front_end_core.h"
#include "game_app.h"
#include "json_writer.h"
#include "options.h"
#include "pc_keys.h"
#include "screens/reader_screens.h"

namespace {

// Where the page mounts the browser's storage: it stands for /mnt/ext1.
const char* const data_root = "/data";

frontend::core g_core;
ivhost::options g_opts;
bool g_flash = true;
std::vector<int32_t> g_rects;
std::string g_text;  // what the last call that gives text gave

void start_game(double t) {
    ivhost::options o = g_opts;
    o.root = data_root;
    // The reader's wall clock, from the PC's.
    o.clock_start = int64_t(std::time(nullptr));
    g_core.set_flash(g_flash);
    mkdir(data_root, 0755);
    g_core.start(o, frontend::game_app(), t);
}

// A point from the page, in panel pixels; false for one that is no number.
// Far off the panel is as good as just off it.
bool panel_point(double x, double y, int* px, int* py) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    *px = int(std::floor(std::clamp(x, -1e6, 1e6)));
    *py = int(std::floor(std::clamp(y, -1e6, 1e6)));
    return true;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int web_start(int width, int height, const char* language, int panel,
                                   int flash, double t) {
    if (g_core.running()) return 1;
    g_opts = ivhost::options{};
    g_opts.width = width;
    g_opts.height = height;
    g_opts.has_language = true;
    g_opts.language = language ? language : "en";
    const int models = int(sizeof ivhost::panel_models / sizeof ivhost::panel_models[0]);
    g_opts.panel = ivhost::panel_models[panel >= 0 && panel < models ? panel : 0];
    g_flash = flash != 0;
    start_game(t);
    return g_core.running() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int web_restart(double t) {
    if (!g_core.running()) start_game(t);
    return g_core.running() ? 1 : 0;
}

// key_id names the physical key; code is the reader's key code
// (web_reader_key). The browser's own repeats are the page's to drop.
EMSCRIPTEN_KEEPALIVE void web_key(int down, int key_id, int code, double t) {
    if (down)
        g_core.key_down(key_id, code, t);
    else
        g_core.key_up(key_id, t);
}

EMSCRIPTEN_KEEPALIVE void web_pointer_down(double x, double y, int button, double t) {
    int px = 0, py = 0;
    if (panel_point(x, y, &px, &py)) g_core.pointer_down(px, py, button, t);
}

EMSCRIPTEN_KEEPALIVE void web_pointer_up(double x, double y, double t) {
    int px = 0, py = 0;
    if (panel_point(x, y, &px, &py))
        g_core.pointer_up(px, py, t);
    else
        g_core.pointer_cancel(t);
}

EMSCRIPTEN_KEEPALIVE void web_pointer_cancel(double t) {
    g_core.pointer_cancel(t);
}

EMSCRIPTEN_KEEPALIVE int web_app_closed() {
    return g_core.app_closed() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double web_step(double t) {
    return g_core.step(t);
}

EMSCRIPTEN_KEEPALIVE void web_release_keys(double t) {
    g_core.release_all(t);
}

EMSCRIPTEN_KEEPALIVE void web_turn(double t) {
    g_core.turn(t);
}

EMSCRIPTEN_KEEPALIVE void web_close(double t) {
    g_core.close(t);
}

EMSCRIPTEN_KEEPALIVE int web_running() {
    return g_core.running() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int web_width() {
    return g_core.width();
}

EMSCRIPTEN_KEEPALIVE int web_height() {
    return g_core.height();
}

EMSCRIPTEN_KEEPALIVE int web_flashing(double t) {
    return g_core.flashing(t) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* web_panel_rgba() {
    return reinterpret_cast<const uint8_t*>(g_core.rgba());
}

EMSCRIPTEN_KEEPALIVE int web_paint(double t) {
    if (g_core.flashing(t)) return -1;
    const std::vector<ivhost::panel_area>& rects = g_core.paint(t);
    g_rects.clear();
    for (const ivhost::panel_area& a : rects) g_rects.insert(g_rects.end(), {a.x, a.y, a.w, a.h});
    return int(rects.size());
}

EMSCRIPTEN_KEEPALIVE const int32_t* web_paint_rects() {
    return g_rects.data();
}

EMSCRIPTEN_KEEPALIVE uint32_t web_saves() {
    return g_core.saves();
}

EMSCRIPTEN_KEEPALIVE const char* web_state() {
    std::string o;
    json::text_field(o, "event", "state");
    frontend::write_game_state(o);
    g_text = "{" + o + "}";
    return g_text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* web_settings_file() {
    const std::string under = frontend::game_settings_file(data_root);
    const size_t folder = std::strlen(data_root) + 1;
    g_text = under.size() > folder ? under.substr(folder) : "";
    return g_text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* web_choices() {
    g_text = frontend::choices_json();
    return g_text.c_str();
}

EMSCRIPTEN_KEEPALIVE int web_parse_screen(const char* text) {
    int w = 0, h = 0;
    if (!text || !frontend::parse_screen(text, &w, &h)) return 0;
    return (w << 16) | h;
}

// The panel as an 8-bit grey PNG file; 0 when it cannot be written.
EMSCRIPTEN_KEEPALIVE int web_write_png(const char* path) {
    return path && g_core.write_png(path) ? 1 : 0;
}

// The language the game plays in: 1 English, 0 Russian.
EMSCRIPTEN_KEEPALIVE int web_language() {
    return frontend::game_in_english() ? 1 : 0;
}

// The key code of a key on the page's pad ("up", "ok", "menu", ...); 0 for none.
EMSCRIPTEN_KEEPALIVE int web_pad_key(const char* name) {
    return frontend::reader_key_named(name ? name : "");
}

// The key code of the reader's key a PC key stands for; 0 for none.
EMSCRIPTEN_KEEPALIVE int web_reader_key(const char* code, const char* key) {
    return frontend::reader_key(frontend::key_at(code ? code : ""), key ? key : "");
}

}  // extern "C"
