// quarn in a browser, the game the player sees. The page drives the stand-in in steps: a key event,
// or a timer the page sets for the next thing due (the app's timers, a held key's repeat, the end
// of a flash). Nothing here waits, so the browser's event loop never blocks on the game. The page
// reads the panel to show it.
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "app/event_handler.h"
#include "catch_up.h"
#include "game_adapter.h"
#include "inkview/host.h"
#include "key_repeat.h"
#include "ui/settings.h"
#include "web_keys.h"

namespace {

// A reader's full refresh blinks black for about this long (as the window).
constexpr double flash_ms = 150;
// Where the page mounts the browser's storage: it stands for /mnt/ext1.
const char* const data_root = "/data";

int64_t earliest(int64_t a, int64_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// The game the player sees. Page times are performance.now() milliseconds.
struct page_game : ivhost::observer {
    ivhost::options opts;
    bool flash = true;
    bool shown = false;  // the first picture is no full refresh the player sees
    double base = 0;     // page time at stand-in time 0
    double last = 0;     // page time of the latest call from the page
    double flash_until = -1;
    uint32_t panel_version = 0;
    desktop::key_repeater keys;
    // What the settings file was when last looked at, to tell a save.
    struct file_id {
        bool exists = false;
        ino_t ino = 0;
        off_t size = 0;
        int64_t mtime_ns = 0;
        bool operator!=(const file_id& o) const {
            return exists != o.exists || ino != o.ino || size != o.size || mtime_ns != o.mtime_ns;
        }
    } settings_file;
    uint32_t saves = 0;

    void on_update(const ivhost::update_record& u) override {
        if (u.mode == ivhost::update_mode::full && flash && shown) flash_until = last + flash_ms;
    }
    void on_panel_changed() override { ++panel_version; }
};

page_game g_page;

std::string settings_file_path() {
    return std::string(data_root) + (SETTINGS_PATH + std::string("/mnt/ext1").size());
}

page_game::file_id look_at_settings_file() {
    page_game::file_id id;
    struct stat st {};
    if (stat(settings_file_path().c_str(), &st) != 0) return id;
    id.exists = true;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}

// Counts a save when the file changed since the last look; the page then
// copies the data folder to the browser's storage.
void note_saves() {
    const page_game::file_id now = look_at_settings_file();
    if (now != g_page.settings_file) {
        g_page.settings_file = now;
        ++g_page.saves;
    }
}

// The stand-in's time for a page time, never behind what it has reached.
int64_t host_ms(double t) {
    g_page.last = std::max(g_page.last, t);
    const int64_t ms = int64_t(g_page.last - g_page.base);
    return std::max(ms, ivhost::now_ms());
}

void send(int type, int code) {
    ivhost::send_key(type, code);
}

void catch_up(int64_t target) {
    desktop::catch_up(g_page.keys, target, [](int code) { send(EVT_KEY_REPEAT, code); });
}

void release_all_keys() {
    std::vector<int> codes = g_page.keys.release_all();
    for (int code : codes)
        if (ivhost::app_running()) send(EVT_KEY_RELEASE, code);
}

void start_game(double t) {
    ivhost::options o = g_page.opts;
    o.root = data_root;
    // The reader's wall clock, from the PC's.
    o.clock_start = int64_t(std::time(nullptr));
    ivhost::reset(o);
    ivhost::set_front_end(nullptr);
    ivhost::set_observer(&g_page);
    g_page.keys.release_all();
    g_page.base = t;
    g_page.last = t;
    g_page.flash_until = -1;
    g_page.shown = false;
    mkdir(data_root, 0755);
    quarn_sim::reload_game_app();
    // Without a front end the stand-in returns once the app has started and
    // drawn its first picture; the page feeds it from then on.
    InkViewMain(event_handler);
    g_page.shown = true;
    ++g_page.panel_version;
    note_saves();
}

std::string g_text;  // what the last call that gives text gave

}  // namespace

extern "C" {

// Starts the game: a screen of width x height, the reader's language
// ("en" or "ru"), the panel model (0 changed, 1 strict) and whether a full
// refresh flashes. The data folder is the page's to mount beforehand.
EMSCRIPTEN_KEEPALIVE int web_start(int width, int height, const char* language, int strict,
                                   int flash, double t) {
    if (ivhost::app_running()) return 1;
    ivhost::options& o = g_page.opts;
    o = ivhost::options{};
    o.width = width;
    o.height = height;
    o.has_language = true;
    o.language = language ? language : "en";
    o.panel = strict ? ivhost::panel_model::strict : ivhost::panel_model::changed;
    g_page.flash = flash != 0;
    g_page.settings_file = look_at_settings_file();
    start_game(t);
    return ivhost::app_running() ? 1 : 0;
}

// The same game again, as the page was set up (after the app closed).
EMSCRIPTEN_KEEPALIVE int web_restart(double t) {
    if (!ivhost::app_running()) start_game(t);
    return ivhost::app_running() ? 1 : 0;
}

// A PC key went down (down 1) or up (0). key_id names the physical key;
// code is the reader's key code (web_reader_key). The browser's own
// repeats are the page's to drop: repeats come from here.
EMSCRIPTEN_KEEPALIVE void web_key(int down, int key_id, int code, double t) {
    if (down) {
        if (code == 0) return;
        catch_up(host_ms(t));
        if (ivhost::app_running() && g_page.keys.press(key_id, code, ivhost::now_ms()))
            send(EVT_KEY_PRESS, code);
    } else {
        const int held = g_page.keys.release(key_id);
        if (held < 0) return;
        catch_up(host_ms(t));
        if (ivhost::app_running()) send(EVT_KEY_RELEASE, held);
    }
    note_saves();
}

// Runs everything due by page time t; gives the page time of the next thing
// due (a timer, a key repeat, the end of a flash), or -1 when nothing is.
EMSCRIPTEN_KEEPALIVE double web_step(double t) {
    catch_up(host_ms(t));
    note_saves();
    if (!ivhost::app_running()) return g_page.flash_until > t ? g_page.flash_until : -1;
    const int64_t due = earliest(ivhost::next_due_ms(), g_page.keys.next_due());
    double wake = due < 0 ? -1 : g_page.base + double(due);
    if (g_page.flash_until > t && (wake < 0 || g_page.flash_until < wake))
        wake = g_page.flash_until;
    return wake;
}

// The page lost the keyboard (another window, a hidden tab): every held
// key is released, as the window does.
EMSCRIPTEN_KEEPALIVE void web_release_keys(double t) {
    catch_up(host_ms(t));
    release_all_keys();
    note_saves();
}

// F5: the reader turns between portrait and landscape.
EMSCRIPTEN_KEEPALIVE void web_turn(double t) {
    catch_up(host_ms(t));
    if (!ivhost::app_running()) return;
    SetOrientation(GetOrientation() == 0 ? 3 : 0);
    ivhost::send_event(EVT_ORIENTATION);
    note_saves();
}

// The page goes away: the reader closes the app, which saves its settings.
EMSCRIPTEN_KEEPALIVE void web_close(double t) {
    catch_up(host_ms(t));
    release_all_keys();
    if (ivhost::app_running()) ivhost::exit_app();
    note_saves();
}

EMSCRIPTEN_KEEPALIVE int web_running() {
    return ivhost::app_running() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int web_width() {
    return ivhost::width();
}

EMSCRIPTEN_KEEPALIVE int web_height() {
    return ivhost::height();
}

// Goes up whenever the panel changed.
EMSCRIPTEN_KEEPALIVE uint32_t web_panel_version() {
    return g_page.panel_version;
}

// True while a full refresh shows black.
EMSCRIPTEN_KEEPALIVE int web_flashing(double t) {
    return g_page.flash_until >= 0 && t < g_page.flash_until ? 1 : 0;
}

// The panel as RGBA for a canvas, width() x height().
EMSCRIPTEN_KEEPALIVE const uint8_t* web_panel_rgba() {
    static std::vector<uint32_t> rgba;
    const size_t n = size_t(ivhost::width()) * size_t(ivhost::height());
    rgba.resize(n);
    const uint8_t* panel = ivhost::panel();
    // Little-endian bytes R, G, B, A.
    for (size_t i = 0; i < n; ++i) rgba[i] = 0xFF000000u | (panel[i] * 0x010101u);
    return reinterpret_cast<const uint8_t*>(rgba.data());
}

// How many saves of the settings file the page has been told of.
EMSCRIPTEN_KEEPALIVE uint32_t web_saves() {
    return g_page.saves;
}

// quarn-sim's state line of the game: {"event":"state",...}.
EMSCRIPTEN_KEEPALIVE const char* web_state() {
    std::string o = "\"event\":\"state\"";
    quarn_sim::write_game_app_state(o);
    g_text = "{" + o + "}";
    return g_text.c_str();
}

// The panel as an 8-bit grey PNG file; 0 when it cannot be written.
EMSCRIPTEN_KEEPALIVE int web_write_png(const char* path) {
    return path && ivhost::write_png(path) ? 1 : 0;
}

// The key code of the reader's key a PC key stands for; 0 for none.
EMSCRIPTEN_KEEPALIVE int web_reader_key(const char* code, const char* key) {
    return web::reader_key(code ? code : "", key ? key : "");
}

}  // extern "C"
