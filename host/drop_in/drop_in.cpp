// The stand-in as a drop-in libinkview.so. A reader's binary calls
// InkViewMain knowing nothing of the stand-in; it then runs as quarn-sim:
// the command line from QUARN_SIM_ARGS, the script (usually) on standard
// input, the same lines and exit status, and the process ends with it.
#include <dlfcn.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "app/app_view.h"
#include "game_state_line.h"
#include "inkview/host.h"
#include "runner.h"
#include "split_command_line.h"

namespace quarn_sim {
namespace {

// tools/reader-sim.sh names itself; run by hand, the drop-in is quarn-sim.
const char* program_name() {
    const char* name = std::getenv("QUARN_SIM_NAME");
    return name && *name ? name : "quarn-sim";
}

[[noreturn]] void fail(const std::string& why) {
    std::cerr << program_name() << ": " << why << "\n";
    std::exit(2);
}

// What the app exports (app/app_view.h), found in the reader's binary.
decltype(&quarn_read_view) read_view = nullptr;
// A start after the first runs the app again in this process, as quarn-sim
// does: the app's own reset puts it back to its load-time state.
decltype(&quarn_reset_to_load_state) reset_to_load_state = nullptr;

void write_state(std::string& o) {
    static quarn_view view;
    if (read_view(&view, sizeof view, ivhost::wall_seconds()) != 0)
        fail("the app's view is not this drop-in's (built from another app/app_view.h)");
    event_lines::write_game_state(view, o);
}

void on_load() {
    reset_to_load_state();
}

void run_as_sim(event_handler_proc handler) {
    const char* line = std::getenv("QUARN_SIM_ARGS");
    if (!line)
        fail("QUARN_SIM_ARGS is not set: it holds quarn-sim's command line, e.g. '--root DIR -'");
    std::vector<std::string> args;
    std::string error;
    if (!split_command_line(line, &args, &error)) fail("QUARN_SIM_ARGS: " + error);

    auto need = [](const char* name) {
        void* p = dlsym(RTLD_DEFAULT, name);
        if (!p)
            fail(std::string("the app exports no '") + name +
                 "' (link it with cmake/quarn_app_exports.list)");
        return p;
    };
    // By the names the header declares, so a renamed function cannot be missed here.
#define QUARN_FIND(f) reinterpret_cast<decltype(&f)>(need(#f))
    read_view = QUARN_FIND(quarn_read_view);
    reset_to_load_state = QUARN_FIND(quarn_reset_to_load_state);
#undef QUARN_FIND

    std::vector<char*> argv;
    std::string name = program_name();
    argv.push_back(&name[0]);
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    app_adapter app;
    app.app.handler = handler;
    app.app.write_state = write_state;
    app.app.on_load = on_load;
    app.program = program_name();
    const int status = sim_main(static_cast<int>(argv.size()) - 1, argv.data(), app);
    std::cout.flush();
    std::exit(status);
}

const bool registered = (ivhost::set_unconfigured_main(run_as_sim), true);

}  // namespace
}  // namespace quarn_sim

// The reader's app reads the wall clock with time(); here that is the
// stand-in's virtual clock, so the drop-in gives quarn-sim's times.
extern "C" time_t time(time_t* t) noexcept {
    const time_t v = ivhost::wall_seconds();
    if (t) *t = v;
    return v;
}
