// Checks shared by the fault tests, the soak and the fuzz targets: the game
// record's invariants, and that the panel holds everything the app drew.
#pragma once

#include <string>

#include "game/game_state.h"

namespace quarn_check {

// "" when the record is consistent, else the first thing found wrong.
std::string game_fault(const game_state& gs);

// "" when the image as last pushed equals the app's image, else where they
// first differ.
std::string panel_fault();

}  // namespace quarn_check
