// Paints one board cell, its whole square, into the screen image.
#pragma once

#include <stdint.h>

#include "game/game_state.h"

void paint_cell(const game_state* gs, int32_t x, int32_t y, int32_t highlighted);
