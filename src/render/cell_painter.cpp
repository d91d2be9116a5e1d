/*
 * Draws one board cell into the screen image: paint_cell turns board coordinates into pixels from
 * the layout, then picks a flat look for an open cell or a raised one for a closed, flagged or
 * questioned cell. Both looks start by filling the whole square, so a repaint also wipes an
 * earlier cursor frame. The cursor frame goes on last, over the finished cell. The flag's cloth is
 * a triangle filled row by row between its edge crossings.
 */
#include "render/cell_painter.h"

#include "render/layout.h"
#include "render/primitives.h"

namespace {

int32_t clamp32(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

struct crossings {
    int32_t x[3];
    int32_t n;
};

// A level top edge can yield four crossings, its two ends and one from each neighbouring edge; the
// fourth repeats a corner already held, so dropping it loses nothing.
void add_crossing(crossings* cr, int32_t x) {
    if (cr->n < 3) cr->x[cr->n++] = x;
}

// Where the edge (xa, ya)-(xb, yb) meets the row; its lower end belongs to
// the next edge, so a vertex is not counted twice.
void edge_crossing(crossings* cr, int32_t row, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
    if (ya == yb) {
        if (ya == row) {
            add_crossing(cr, xa);
            if (cr->n < 2) add_crossing(cr, xb);
        }
        return;
    }
    if ((ya <= row && row < yb) || (yb <= row && row < ya)) {
        // Level edges have returned above, so the divisor is not zero. The edge (24, 19)-(6, 12)
        // at row 12 gives 24 + (-7 * -18) / -7 = 6.
        add_crossing(cr, xa + ((row - ya) * (xb - xa)) / (yb - ya));
    }
}

void fill_triangle(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t cx, int32_t cy,
                   int32_t colour) {
    int32_t top = ay;
    if (by < top) top = by;
    if (cy < top) top = cy;
    int32_t bottom = ay;
    if (by > bottom) bottom = by;
    if (cy > bottom) bottom = cy;
    for (int32_t row = top; row <= bottom; ++row) {
        crossings cr = {{0, 0, 0}, 0};
        edge_crossing(&cr, row, ax, ay, bx, by);
        edge_crossing(&cr, row, bx, by, cx, cy);
        edge_crossing(&cr, row, cx, cy, ax, ay);
        // A single lowest corner gets no crossing, since both edges leave out their lower end, so
        // its row stays unpainted.
        if (cr.n < 2) continue;
        int32_t least = cr.x[0];
        int32_t greatest = cr.x[0];
        for (int32_t i = 1; i < cr.n; ++i) {
            if (cr.x[i] < least) least = cr.x[i];
            if (cr.x[i] > greatest) greatest = cr.x[i];
        }
        FillArea(least, row, greatest - least + 1, 1, colour);
    }
}

void paint_flag(int32_t px, int32_t py, int32_t c) {
    const int32_t p = c / 10;
    // Below 10 pixels c / 10 is 0; the pole still needs one column.
    const int32_t q = p < 1 ? 1 : p;
    const int32_t pole_x = px + c / 2 + p;
    const int32_t pole_top = py + c / 6;
    const int32_t pole_bottom = py + c - c / 5;
    const int32_t h = pole_bottom - pole_top;
    FillArea(pole_x, pole_top, q, h, COLOUR_BLACK);
    // On the smallest cells a foot of q + 1 rows would reach the cell below.
    int32_t foot = q + 1;
    if (foot > py + c - pole_bottom) foot = py + c - pole_bottom;
    FillArea(px + c / 5, pole_bottom, 3 * c / 5, foot, COLOUR_BLACK);
    fill_triangle(pole_x, pole_top, pole_x, pole_top + h / 2, px + c / 6, pole_top + h / 4,
                  COLOUR_BLACK);
}

void paint_open(const board_cell* cell, inkview_font* font, int32_t px, int32_t py, int32_t c) {
    FillArea(px, py, c, c, COLOUR_WHITE);
    DrawRect(px, py, c, c, COLOUR_LIGHT_GREY);
    // The loss marks are tested before the mine: the exploded cell is an open mine too and would
    // get the plain black one, and a wrongly flagged cell holds no mine and would show its digit.
    if (cell->loss == LOSS_EXPLODED) {
        FillArea(px + 1, py + 1, c - 2, c - 2, COLOUR_BLACK);
        draw_mine(px, py, c, COLOUR_WHITE);
    } else if (cell->loss == LOSS_WRONG_FLAG) {
        draw_mine(px, py, c, COLOUR_MID_GREY);
        const int32_t m = c / 5;
        int32_t k = c / 10;
        if (k < 1) k = 1;
        draw_cross(px + m, py + m, px + c - m, py + c - m, k);
    } else if (cell->mine == 1) {
        draw_mine(px, py, c, COLOUR_BLACK);
    } else if (cell->adjacent >= 1 && cell->adjacent <= 8) {
        const char digit[2] = {static_cast<char>('0' + cell->adjacent), '\0'};
        draw_text_centered(font, px, py, c, c, digit, COLOUR_BLACK);
    }
}

void paint_raised(const board_cell* cell, inkview_font* font, int32_t px, int32_t py, int32_t c) {
    const int32_t bevel = clamp32(c / 12, 1, 3);
    FillArea(px, py, c, c, COLOUR_LIGHT_GREY);
    FillArea(px, py, c, bevel, COLOUR_WHITE);
    FillArea(px, py, bevel, c, COLOUR_WHITE);
    // The dark edges come after the white ones and so take the top right and bottom left corners.
    FillArea(px, py + c - bevel, c, bevel, COLOUR_DARK_GREY);
    FillArea(px + c - bevel, py, bevel, c, COLOUR_DARK_GREY);
    if (cell->state == CELL_FLAG) {
        paint_flag(px, py, c);
    } else if (cell->state == CELL_QUESTION) {
        draw_text_centered(font, px, py, c, c, "?", COLOUR_BLACK);
    }
}

}  // namespace

void paint_cell(const game_state* gs, int32_t x, int32_t y, int32_t highlighted) {
    const screen_layout* l = get_layout();
    const int32_t c = l->cell_size;
    const int32_t px = l->board_x + x * c;
    const int32_t py = l->board_y + y * c;
    const board_cell* cell = cell_at(gs, x, y);
    if (cell->state == CELL_OPEN) {
        paint_open(cell, l->cell_font.handle, px, py, c);
    } else {
        paint_raised(cell, l->cell_font.handle, px, py, c);
    }
    if (highlighted != 0) {
        const int32_t w = clamp32(c / 10, 2, 4);
        draw_frame(px, py, c, c, w, COLOUR_BLACK);
        // The white line inside the black frame keeps the cursor visible on a black exploded cell.
        draw_frame(px + w, py + w, c - 2 * w, c - 2 * w, 1, COLOUR_WHITE);
    }
}
