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

#include "drop_in.h"
#include "game_state_line.h"
#include "inkview/host.h"
#include "runner.h"

namespace quarn_sim {
namespace {

game_sources sources;
// A start after the first runs the app again in this process, as quarn-sim
// does: the app's own reset puts it back to its load-time state.
void (*reset_to_load_state_fn)() = nullptr;

void* find(const char* name) {
    return dlsym(RTLD_DEFAULT, name);
}

void write_state(std::string& o) {
    write_game_state(sources, o);
}

void on_load() {
    reset_to_load_state_fn();
}

// tools/reader-sim.sh names itself; run by hand, the drop-in is quarn-sim.
const char* program_name() {
    const char* name = std::getenv("QUARN_SIM_NAME");
    return name && *name ? name : "quarn-sim";
}

[[noreturn]] void fail(const std::string& why) {
    std::cerr << program_name() << ": " << why << "\n";
    std::exit(2);
}

void run_as_sim(event_handler_proc handler) {
    const char* line = std::getenv("QUARN_SIM_ARGS");
    if (!line)
        fail("QUARN_SIM_ARGS is not set: it holds quarn-sim's command line, e.g. '--root DIR -'");
    std::vector<std::string> args;
    std::string error;
    if (!split_command_line(line, &args, &error)) fail("QUARN_SIM_ARGS: " + error);
    // A stand-in that cannot draw text opens no font, as a reader without fonts.
    if (!ivhost::can_draw_text()) args.insert(args.begin(), "--no-fonts");

    auto need = [](const char* name) {
        void* p = find(name);
        if (!p)
            fail(std::string("the app exports no '") + name +
                 "' (link it with cmake/quarn_app_exports.list)");
        return p;
    };
    sources.game = static_cast<const game_state*>(need(drop_in::game_symbol));
    sources.key_test = static_cast<const int32_t*>(need(drop_in::key_test_symbol));
    sources.clock_armed = static_cast<const int32_t*>(need(drop_in::clock_armed_symbol));
    sources.layout = reinterpret_cast<screen_layout* (*)()>(need(drop_in::layout_symbol));
    sources.language = reinterpret_cast<int32_t (*)()>(need(drop_in::language_symbol));
    sources.elapsed =
        reinterpret_cast<int32_t (*)(const game_state*, int32_t)>(need(drop_in::elapsed_symbol));
    reset_to_load_state_fn = reinterpret_cast<void (*)()>(need(drop_in::reset_symbol));

    std::vector<char*> argv;
    std::string name = program_name();
    argv.push_back(&name[0]);
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    app_adapter app;
    app.handler = handler;
    app.write_state = write_state;
    app.on_load = on_load;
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
