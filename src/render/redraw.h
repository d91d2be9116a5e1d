// What is repainted after a change, and how it reaches the e-ink panel.
#pragma once

#include <stdint.h>

#include "game/game_state.h"

// The panel policy. Beyond this many partial updates the panel's ghosting
// shows, so the next push becomes a full refresh instead.
constexpr int32_t MAX_PARTIAL_UPDATES = 27;
// When more than this share of the board's cells changed, one full refresh
// looks better and costs less than the many small repaints.
constexpr int32_t FULL_REPAINT_SHARE_NUM = 2;
constexpr int32_t FULL_REPAINT_SHARE_DEN = 5;

// Kinds of push, screen_update's last argument. Repainted cells go out with
// the grey partial update that their shades need; the cursor, the header and
// the key test screen with the faster black-and-white one.
constexpr int32_t PUSH_CELLS = 0;
constexpr int32_t PUSH_FAST = 1;

// Dispatches REDRAW_* flags for g_game; REDRAW_ALL lays the screen out first.
void request_redraw(int32_t flags);
void redraw_all(game_state* gs, int32_t now);
void redraw_dirty_cells(game_state* gs);
void redraw_cursor(const game_state* gs);
void redraw_header(const game_state* gs, int32_t now);
// Clips to the screen and pushes a rectangle of the kind bw (PUSH_CELLS, or
// PUSH_FAST as any non-zero value); past MAX_PARTIAL_UPDATES the push is a
// full refresh instead.
void screen_update(int32_t x, int32_t y, int32_t w, int32_t h, int32_t bw);
// The whole panel in high quality; the partial-update count starts again.
void full_refresh();
