// The shapes every picture of the game screen is made of. All but the cross
// are built from filled axis-parallel rectangles; none clips or keeps state.
#pragma once

#include <stdint.h>

#include "platform/inkview_screen.h"

constexpr int32_t COLOUR_BLACK = 0x000000;
constexpr int32_t COLOUR_WHITE = 0xFFFFFF;
constexpr int32_t COLOUR_DARK_GREY = 0x404040;
constexpr int32_t COLOUR_MID_GREY = 0x808080;
constexpr int32_t COLOUR_LIGHT_GREY = 0xB0B0B0;

void fill_disc(int32_t cx, int32_t cy, int32_t r, int32_t colour);
// A frame of thickness t along the inside of (x, y, w, h).
void draw_frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, int32_t colour);
// UTF-8 text centred in the box; nothing without a font or with an empty box.
void draw_text_centered(inkview_font* font, int32_t x, int32_t y, int32_t w, int32_t h,
                        const char* text, int32_t colour);
// The mine glyph in the square of side s at (x, y); black ones get a glint.
void draw_mine(int32_t x, int32_t y, int32_t s, int32_t colour);
// A black stroke 2n + 1 columns wide, ends on row y, middle on row y + c.
void draw_parabola(int32_t cx, int32_t y, int32_t n, int32_t c, int32_t t);
// A black cross of both diagonals from (x0, y0) to (x1, y1), t lines thick,
// each one pixel right of the last.
void draw_cross(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t);
