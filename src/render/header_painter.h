// Paints the whole header bar into the screen image; now feeds the clock.
#pragma once

#include <stdint.h>

#include "game/game_state.h"

void paint_header(const game_state* gs, int32_t now);
