/*
 * Draws the shapes into the screen image with InkView's area, line and text calls, and leaves
 * pushing the result to the panel to the caller. Curved shapes are stacked from one-pixel rows or
 * columns in integer arithmetic. The mine reuses the disc for its body and lays two bars over it
 * as spikes.
 */
#include "render/primitives.h"

void fill_disc(int32_t cx, int32_t cy, int32_t r, int32_t colour) {
    if (r <= 0) r = 1;
    for (int32_t i = -r; i <= r; ++i) {
        // Each row takes the widest half with half² <= r² - i². For r = 5 and i = 3, d is 16, half
        // is 4 and the run is 9 pixels. At i = ±r, d is 0 and a single pixel remains.
        const int32_t d = r * r - i * i;
        int32_t half = 0;
        if (d > 0) {
            while ((half + 1) * (half + 1) <= d) ++half;
        }
        FillArea(cx - half, cy + i, 2 * half + 1, 1, colour);
    }
}

void draw_frame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, int32_t colour) {
    if (w <= 0 || h <= 0 || t <= 0) return;
    FillArea(x, y, w, t, colour);
    FillArea(x, y + h - t, w, t, colour);
    // The sides run the full height and repaint the corners in the same colour.
    FillArea(x, y, t, h, colour);
    FillArea(x + w - t, y, t, h, colour);
}

void draw_text_centered(inkview_font* font, int32_t x, int32_t y, int32_t w, int32_t h,
                        const char* text, int32_t colour) {
    if (font == nullptr || w <= 0 || h <= 0) return;
    SetFont(font, colour);
    DrawTextRect(x, y, w, h, text, TEXT_ALIGN_CENTER | TEXT_VALIGN_MIDDLE);
}

void draw_mine(int32_t x, int32_t y, int32_t s, int32_t colour) {
    const int32_t cx = x + s / 2;
    const int32_t cy = y + s / 2;
    int32_t t = s / 12;
    if (t < 1) t = 1;
    // For s = 48, t is 4, r is 14 and the centre lies at offset 24, so the spikes run from offset
    // 2 to 46.
    int32_t r = 7 * s / 24;
    if (r < 2) r = 2;
    fill_disc(cx, cy, r, colour);
    // On the smallest squares the spikes would reach one pixel past the
    // far side, into a neighbour that is not repainted with this one.
    const int32_t from_x = cx - r - 2 * t < x ? x : cx - r - 2 * t;
    const int32_t to_x = cx + r + 2 * t > x + s - 1 ? x + s - 1 : cx + r + 2 * t;
    const int32_t from_y = cy - r - 2 * t < y ? y : cy - r - 2 * t;
    const int32_t to_y = cy + r + 2 * t > y + s - 1 ? y + s - 1 : cy + r + 2 * t;
    FillArea(from_x, cy - t / 2, to_x - from_x + 1, t, colour);
    FillArea(cx - t / 2, from_y, t, to_y - from_y + 1, colour);
    // A glint only reads on a black body big enough to hold it.
    if (colour == COLOUR_BLACK && r > 5) {
        FillArea(cx - r / 2, cy - r / 2, r / 3, r / 3, COLOUR_WHITE);
    }
}

void draw_parabola(int32_t cx, int32_t y, int32_t n, int32_t c, int32_t t) {
    if (n < 2) n = 2;
    if (t < 1) t = 1;
    const int32_t nn = n * n;
    for (int32_t i = -n; i <= n; ++i) {
        // At i = ±n the quotient is c, which gives row y; at i = 0 it is 0, which gives y + c.
        // With n = 4, c = 8 and i = 2 it is 2, so the row is y + 6. The minimum of 2 for n also
        // keeps nn from being zero.
        FillArea(cx + i, y + c - (c * i * i) / nn, 1, t, COLOUR_BLACK);
    }
}

void draw_cross(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t t) {
    for (int32_t i = 0; i < t; ++i) {
        DrawLine(x0 + i, y0, x1 + i, y1, COLOUR_BLACK);
        DrawLine(x1 + i, y0, x0 + i, y1, COLOUR_BLACK);
    }
}
