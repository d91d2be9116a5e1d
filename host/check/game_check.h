// The game record's invariants: the one checker of the game tests, the
// fault tests, the soak and the fuzz targets.
#pragma once

#include <string>

#include "game/game_state.h"

namespace quarn_check {

// "" when the record is consistent, else the first thing found wrong: the
// difficulty, board size, mine count, phase and cursor in range; flags equal
// the flagged cells and safe_left the closed safe cells (until the loss
// board; before placement, the cells that will be safe); placed mines and
// counts agree with the board; the dirty list holds each dirty cell once and
// nothing else; cells past the board untouched; a won board cleared and
// fully flagged.
std::string game_fault(const game_state& gs);

// A fault's text: printf-style, with up to three numbers.
std::string fault_text(const char* fmt, long a, long b = 0, long c = 0);

}  // namespace quarn_check
