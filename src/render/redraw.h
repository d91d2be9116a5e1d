// What is repainted after a change, and how it reaches the e-ink panel.
#pragma once

#include <stdint.h>

#include "game/game_state.h"

// Dispatches REDRAW_* flags for g_game; REDRAW_ALL lays the screen out first.
void request_redraw(int32_t flags);
void redraw_all(game_state* gs, int32_t now);
void redraw_dirty_cells(game_state* gs);
void redraw_cursor(const game_state* gs);
void redraw_header(const game_state* gs, int32_t now);
// Clips to the screen and pushes; every 28th push is a full refresh.
// bw non-zero: black-and-white update, else grey.
void screen_update(int32_t x, int32_t y, int32_t w, int32_t h, int32_t bw);
