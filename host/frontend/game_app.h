// The game as every front end plays it: its event handler, what a fresh
// load of the program zeroes, its state line and its language.
#pragma once

#include <string>

#include "front_end_core.h"

namespace frontend {

app_entry game_app();
// Appends the fields of the game's state line after "event":"state".
void write_game_state(std::string& out);
// Whether the game plays in English (else in Russian).
bool game_in_english();
// Where the game keeps its settings under a data folder standing for the
// reader's /mnt/ext1.
std::string game_settings_file(const std::string& root);

}  // namespace frontend
