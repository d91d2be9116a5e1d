// quarn-sim's script runner: runs an app on the stand-in from a script of
// commands and prints what happens as JSON lines. The app comes in through
// an adapter, so the runner can drive the real game or a small test app.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "front_end_core.h"
#include "inkview/host.h"
#include "platform/inkview_app.h"

namespace quarn_sim {

struct app_adapter {
    frontend::app_entry app;
    // The name that messages and --help give: reader-sim for the drop-in
    // under tools/reader-sim.sh.
    const char* program = "quarn-sim";
};

struct run_options {
    std::string root;  // stands for /mnt/ext1
    int width = 600;
    int height = 800;
    // After every command, fail when drawing has not reached the panel.
    bool check_panel = false;
    ivhost::panel_model panel = ivhost::panel_model::changed;
    // No font opens, as on the ARM stand-in.
    bool no_fonts = false;
};

// The panel as a script left it: its size and 8-bit greys, row by row.
struct final_panel {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey;
};

// Runs a script; gives the exit status (0 fine, 2 script error, 3 a panel
// check failed). Errors are written as "quarn-sim: line N: ..." to err
// (the adapter's program name), and a warning at a start on a screen too
// small for everything to be drawn whole.
int run_script(std::istream& in, const run_options& opt, const app_adapter& app, std::ostream& out,
               std::ostream& err, final_panel* panel = nullptr);

// The script commands for --help, one a line, grouped by when they may run.
std::string script_commands_help();

// The command line: quarn-sim [--root DIR] [--screen WxH|NAME]
// [--panel changed|strict|image] [--check-panel] [--no-fonts] SCRIPT, or --help.
int sim_main(int argc, char** argv, const app_adapter& app);

}  // namespace quarn_sim
