// Checks of the whole app on the stand-in, shared by the fault tests, the
// soak and the fuzz targets: the game record's invariants (game_check.h),
// the shell's flags, and that the panel holds everything the app drew.
#pragma once

#include <string>

#include "game_check.h"

namespace quarn_check {

// "" when the shell agrees with the game and the stand-in's timers: a board
// with mines is a game begun, the play clock runs only while a game is
// played and the key test screen is off, and a clock marked as running has
// a timer behind it.
std::string shell_fault();

// "" when the image as last pushed equals the app's image, else where they
// first differ.
std::string panel_fault();

// "" when no closed cell of the board looks open on the panel, beneath any
// overlay: a closed cell's centre never shows white. Holds for the panel as
// a reader's controller drives it (the stand-in's default); a strict panel
// turns grey white under a black-and-white update. Nothing to look at while
// the key test screen is shown.
std::string closed_cell_fault();

// One data folder for the whole process (the stand-in's /mnt/ext1), made on
// first use and removed when the process ends.
const std::string& data_root();

}  // namespace quarn_check
