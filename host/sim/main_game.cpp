// quarn-sim driving the game itself.
#include <string>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "game/game_state.h"
#include "game_state_line.h"
#include "render/layout.h"
#include "runner.h"
#include "ui/texts.h"

namespace {

const quarn_sim::game_sources sources = {&g_game,     &key_test,     &clock_armed,
                                         &get_layout, &get_language, &elapsed_seconds};

void write_state(std::string& o) {
    quarn_sim::write_game_state(sources, o);
}

// A new start is a new program: what the loader would zero is zeroed.
void on_load() {
    reset_to_load_state();
}

}  // namespace

int main(int argc, char** argv) {
    quarn_sim::app_adapter app;
    app.handler = event_handler;
    app.write_state = write_state;
    app.on_load = on_load;
    return quarn_sim::sim_main(argc, argv, app);
}
