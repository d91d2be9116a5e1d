// The game's state line, written from the view the app exports
// (app/app_view.h): quarn-sim reads it from the game it links, the drop-in
// libinkview.so from the reader's binary.
#pragma once

#include <string>

#include "app/app_view.h"

namespace event_lines {

// Appends the state's members to a line that holds "event":"state".
void write_game_state(const quarn_view& v, std::string& out);

}  // namespace event_lines
