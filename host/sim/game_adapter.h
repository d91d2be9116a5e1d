// The game as quarn-sim and the page's programs see it: its state line
// through the app's exported view, and what a fresh load zeroes.
#pragma once

#include <string>

#include "runner.h"

namespace quarn_sim {

// Appends the fields of the state line after "event":"state".
void write_game_app_state(std::string& out);
// A new start is a new program: what the loader would zero is zeroed.
void reload_game_app();
// The runner's view of the game: its handler and the two above.
app_adapter game_app();

}  // namespace quarn_sim
