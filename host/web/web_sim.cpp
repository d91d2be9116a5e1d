// quarn-sim in a browser: the script runner on a script given as text, with
// the same contract (its script language on a virtual clock, its lines, its
// status and errors). A program of its own, which the page loads only when a
// script runs, so that the game the player sees stays small and goes on
// undisturbed.
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game_app.h"
#include "inkview/host.h"
#include "runner.h"

namespace {

int g_status = 0;
std::string g_lines, g_errors;
std::vector<uint8_t> g_panel;
int g_width = 0, g_height = 0;

}  // namespace

extern "C" {

// Runs a script of len bytes (any bytes: a NUL is refused by the runner as
// quarn-sim refuses it) in the folder dir, which must exist: a png
// command's relative path lands there, and its data folder root (stands
// for /mnt/ext1) is the page's to make fresh. Gives the printed lines;
// web_sim_status and web_sim_errors tell the rest.
EMSCRIPTEN_KEEPALIVE const char* web_sim_run(const char* text, size_t len, const char* dir,
                                             const char* root, int width, int height, int strict,
                                             int no_fonts, int check_panel) {
    g_lines.clear();
    g_errors.clear();
    if (!dir || chdir(dir) != 0) {
        g_status = 2;
        g_errors = "quarn-sim: cannot work in the folder " + std::string(dir ? dir : "") + "\n";
        return g_lines.c_str();
    }
    quarn_sim::run_options opt;
    opt.root = root ? root : "";
    opt.width = width;
    opt.height = height;
    opt.panel = strict ? ivhost::panel_model::strict : ivhost::panel_model::changed;
    opt.no_fonts = no_fonts != 0;
    opt.check_panel = check_panel != 0;
    quarn_sim::app_adapter app;
    app.app = frontend::game_app();
    std::istringstream in(text ? std::string(text, len) : std::string());
    std::ostringstream out, err;
    quarn_sim::final_panel panel;
    g_status = quarn_sim::run_script(in, opt, app, out, err, &panel);
    // The page removes the folder afterwards, which it cannot while in it.
    (void)chdir("/");
    g_lines = out.str();
    g_errors = err.str();
    g_width = panel.width;
    g_height = panel.height;
    g_panel = std::move(panel.grey);
    return g_lines.c_str();
}

EMSCRIPTEN_KEEPALIVE int web_sim_status() {
    return g_status;
}

EMSCRIPTEN_KEEPALIVE const char* web_sim_errors() {
    return g_errors.c_str();
}

// The panel as the last script left it: 8-bit grey, row by row.
EMSCRIPTEN_KEEPALIVE const uint8_t* web_sim_panel() {
    return g_panel.data();
}

EMSCRIPTEN_KEEPALIVE int web_sim_width() {
    return g_width;
}

EMSCRIPTEN_KEEPALIVE int web_sim_height() {
    return g_height;
}

}  // extern "C"
