/*
 * Draws the header strip from the layout and the game record: three buttons, the mine counter
 * between the first two and the clock between the last two. paint_header wipes the strip first and
 * redraws everything in it, so nothing of the former picture has to be tracked. The face on the
 * middle button follows the phase, so a phase change needs a header redraw, which open_at_cursor
 * requests through its flags.
 */
#include "render/header_painter.h"

#include <stdio.h>

#include "render/layout.h"
#include "render/primitives.h"

namespace {

void paint_menu_icon(int32_t bx, int32_t by, int32_t bw, int32_t bh) {
    int32_t t = bh / 9;
    if (t < 2) t = 2;
    const int32_t len = 5 * bw / 9;
    const int32_t x = bx + (bw - len) / 2;
    // Three bars with gaps of the same thickness span 5t, and starting 2.5t above the middle
    // centres them. With bh = 54, t is 6 and the bars start at 12, 24 and 36, ending at 42.
    const int32_t y0 = by + bh / 2 - t / 2 - 2 * t;
    for (int32_t k = 0; k < 3; ++k) {
        FillArea(x, y0 + 2 * t * k, len, t, COLOUR_BLACK);
    }
}

void paint_eye_cross(int32_t xe, int32_t ey, int32_t e) {
    draw_cross(xe - e, ey - e, xe + e, ey + e, 1);
}

void paint_face(int32_t bx, int32_t by, int32_t bw, int32_t bh, int32_t phase) {
    const int32_t fx = bx + bw / 2;
    const int32_t fy = by + bh / 2;
    const int32_t r_face = 2 * bh / 5;
    const int32_t rim = r_face / 8 + 1;
    const int32_t e = r_face / 5;
    const int32_t d = r_face / 2;
    const int32_t ey = fy - r_face / 3;
    fill_disc(fx, fy, r_face, COLOUR_BLACK);
    // The smaller white disc turns the black one into a ring of width rim; at a radius of 1
    // nothing is left inside and the disc stays black.
    if (r_face - rim > 0) fill_disc(fx, fy, r_face - rim, COLOUR_WHITE);
    if (phase == PHASE_WON) {
        FillArea(fx - d - e, ey - e, 2 * (d + e), 2 * e, COLOUR_BLACK);
        FillArea(fx - 3 * r_face / 4, ey - e / 2, 3 * r_face / 2, rim, COLOUR_BLACK);
        draw_parabola(fx, fy + e, d, r_face / 3, rim);
    } else if (phase == PHASE_LOST) {
        paint_eye_cross(fx - d, ey, e);
        paint_eye_cross(fx + d, ey, e);
        // The negated height bends the mouth the other way from the two happy faces.
        draw_parabola(fx, fy + d, d, -(r_face / 3), rim);
    } else {
        fill_disc(fx - d, ey, e, COLOUR_BLACK);
        fill_disc(fx + d, ey, e, COLOUR_BLACK);
        draw_parabola(fx, fy + e, d, r_face / 3, rim);
    }
}

void paint_exit_icon(int32_t bx, int32_t by, int32_t bw, int32_t bh) {
    // The quarter of the width serves as the vertical margin too.
    const int32_t q = bw / 4;
    int32_t n = bh / 12;
    if (n < 2) n = 2;
    draw_cross(bx + q, by + q, bx + bw - q, by + bh - q, n);
}

}  // namespace

void paint_header(const game_state* gs, int32_t now) {
    const screen_layout* l = get_layout();
    const int32_t g = l->header_h / 2;
    const int32_t u = l->header_h / 5;
    const int32_t by = l->button_y;
    const int32_t bw = l->button_w;
    const int32_t bh = l->button_h;
    inkview_font* font = l->header_font.handle;
    char text[32];

    FillArea(0, 0, l->screen_w, l->header_h, COLOUR_WHITE);
    FillArea(0, l->header_h - 2, l->screen_w, 2, COLOUR_BLACK);

    for (int32_t i = BAR_MENU; i <= BAR_EXIT; ++i) {
        const int32_t bx = l->button_x[i];
        FillArea(bx, by, bw, bh, COLOUR_WHITE);
        if (i == BAR_MENU) {
            paint_menu_icon(bx, by, bw, bh);
        } else if (i == BAR_NEW_GAME) {
            paint_face(bx, by, bw, bh, gs->phase);
        } else {
            paint_exit_icon(bx, by, bw, bh);
        }
        draw_frame(bx, by, bw, bh, 1, COLOUR_MID_GREY);
        // The selection frame comes after the icon and the grey frame, or they would paint over
        // it.
        if (gs->bar_focus == 1 && gs->bar_selection == i) {
            draw_frame(bx, by, bw, bh, 3, COLOUR_BLACK);
            draw_frame(bx + 3, by + 3, bw - 6, bh - 6, 1, COLOUR_WHITE);
        }
    }

    // Between two buttons: an icon, a square of 2u + 4 centred on the
    // header's middle, 6 pixels from the left button, then the number in the
    // rest of the gap up to 6 pixels before the right button, clear of the
    // 2-pixel rule at the bottom.
    const int32_t left = l->button_x[BAR_MENU] + bw;
    const int32_t gap = l->button_x[BAR_NEW_GAME] - left;
    int32_t v = mines_left(gs);
    // Holding the value in -99..999 keeps the text at three characters: 7 gives 007 and -5 gives
    // -05.
    if (v < -99) v = -99;
    if (v > 999) v = 999;
    snprintf(text, sizeof text, "%03d", static_cast<int>(v));
    draw_mine(left + 6, g - u - 2, 2 * u + 4, COLOUR_BLACK);
    draw_text_centered(font, left + 2 * u + 10, 0, gap - 2 * u - 16, l->header_h - 2, text,
                       COLOUR_BLACK);

    // The clock is painted last, so leaving here skips nothing else, and the wiped strip leaves
    // its gap blank.
    if (gs->timer == 0) return;
    const int32_t left2 = l->button_x[BAR_NEW_GAME] + bw;
    const int32_t gap2 = l->button_x[BAR_EXIT] - left2;
    snprintf(text, sizeof text, "%03d", static_cast<int>(elapsed_seconds(gs, now)));
    const int32_t cx = left2 + 6 + u;
    fill_disc(cx, g, u, COLOUR_BLACK);
    // With header_h = 100, u is 20 and the white inside has radius 15, so the hands of 12 and 10
    // pixels end short of the rim. The disc spans 6 to 46 from the left button, and the number
    // starts at 50.
    const int32_t inner = u - (u / 5 + 1);
    if (inner > 0) fill_disc(cx, g, inner, COLOUR_WHITE);
    DrawLine(cx, g, cx, g - 3 * u / 5, COLOUR_BLACK);
    DrawLine(cx, g, cx + u / 2, g, COLOUR_BLACK);
    draw_text_centered(font, left2 + 2 * u + 10, 0, gap2 - 2 * u - 16, l->header_h - 2, text,
                       COLOUR_BLACK);
}
