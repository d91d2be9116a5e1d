// quarn-sim driving the game itself.
#include <string>

#include "app/app_view.h"
#include "app/event_handler.h"
#include "game_state_line.h"
#include "inkview/host.h"
#include "runner.h"

namespace {

// The same view of the app as the drop-in reads from the reader's binary.
void write_state(std::string& o) {
    static quarn_view view;
    quarn_read_view(&view, sizeof view, ivhost::wall_seconds());
    quarn_sim::write_game_state(view, o);
}

// A new start is a new program: what the loader would zero is zeroed.
void on_load() {
    quarn_reset_to_load_state();
}

}  // namespace

int main(int argc, char** argv) {
    quarn_sim::app_adapter app;
    app.handler = event_handler;
    app.write_state = write_state;
    app.on_load = on_load;
    return quarn_sim::sim_main(argc, argv, app);
}
