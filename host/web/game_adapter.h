// The game as quarn-sim sees it (host/sim/main_game.cpp): its state line and
// what a fresh load zeroes. Shared by the page's two programs.
#pragma once

#include <string>

namespace web {

// Appends the fields of the state line after "event":"state".
void write_state(std::string& out);
// A new start is a new program: what the loader would zero is zeroed.
void on_load();

}  // namespace web
