#include "game_adapter.h"

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "game/game_state.h"
#include "game_state_line.h"
#include "render/layout.h"
#include "ui/texts.h"

namespace web {

namespace {
const quarn_sim::game_sources sources = {&g_game,     &key_test,     &clock_armed,
                                         &get_layout, &get_language, &elapsed_seconds};
}  // namespace

void write_state(std::string& out) {
    quarn_sim::write_game_state(sources, out);
}

void on_load() {
    reset_to_load_state();
}

}  // namespace web
