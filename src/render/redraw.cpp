/*
 * Turns change flags into painting and panel pushes. Each path paints the screen image first and
 * pushes afterwards, because a push shows what the image holds at that moment. Positions come from
 * the shared layout, so layout_screen must have run before any of the painting here. Partial
 * pushes go through screen_update, which counts them in the layout, and full_refresh starts that
 * count again. Paths that repaint the changed cells also empty the game's dirty list.
 */
#include "render/redraw.h"

#include "platform/inkview_app.h"
#include "platform/inkview_screen.h"
#include "render/cell_painter.h"
#include "render/header_painter.h"
#include "render/layout.h"
#include "render/primitives.h"
#include "ui/texts.h"

namespace {

// While the button bar has the focus no cell counts as the cursor's, so a repaint then also
// removes the cursor mark from the board.
int32_t is_cursor_cell(const game_state* gs, int32_t x, int32_t y) {
    return gs->bar_focus == 0 && x == gs->cursor_x && y == gs->cursor_y ? 1 : 0;
}

void paint_board(const game_state* gs) {
    for (int32_t y = 0; y < gs->rows; ++y) {
        for (int32_t x = 0; x < gs->cols; ++x) {
            paint_cell(gs, x, y, is_cursor_cell(gs, x, y));
        }
    }
}

}  // namespace

void request_redraw(int32_t flags) {
    if (flags == 0) return;
    game_state* gs = &g_game;
    // A full redraw covers what the other flags ask for, so they are dropped. Without REDRAW_ALL
    // the flags are handled one after the other, each with its own push.
    if ((flags & REDRAW_ALL) != 0) {
        layout_screen(gs);
        redraw_all(gs, platform_now());
        return;
    }
    if ((flags & REDRAW_CELLS) != 0) redraw_dirty_cells(gs);
    if ((flags & REDRAW_CURSOR) != 0) redraw_cursor(gs);
    if ((flags & REDRAW_HEADER) != 0) redraw_header(gs, platform_now());
}

void screen_update(int32_t x, int32_t y, int32_t w, int32_t h, int32_t bw) {
    screen_layout* l = get_layout();
    // Moving the edge to 0 shortens the rectangle by the same amount, so its far edge stays put: x
    // = -5 with w = 20 becomes x = 0 with w = 15.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // Compared as differences so that a far-off rectangle cannot overflow.
    if (w > l->screen_w - x) w = l->screen_w - x;
    if (h > l->screen_h - y) h = l->screen_h - y;
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w == 0 || h == 0) return;
    // Empty rectangles have returned by now and are not counted. Pushes 1 to 27 stay partial; the
    // 28th makes the count 28 and becomes a full refresh, which sets it to 0.
    l->partial_update_count += 1;
    if (l->partial_update_count > MAX_PARTIAL_UPDATES) {
        full_refresh();
    } else if (bw != PUSH_CELLS) {
        PartialUpdateBW(x, y, w, h);
    } else {
        PartialUpdate(x, y, w, h);
    }
}

void full_refresh() {
    get_layout()->partial_update_count = 0;
    FullUpdateHQ();
}

void redraw_all(game_state* gs, int32_t now) {
    screen_layout* l = get_layout();
    ClearScreen();
    paint_header(gs, now);
    // The frame is 2 pixels thick and starts 2 pixels outside the board, so it surrounds the cells
    // without covering them.
    draw_frame(l->board_x - 2, l->board_y - 2, l->board_w + 4, l->board_h + 4, 2, COLOUR_BLACK);
    paint_board(gs);
    if (l->hint_y != 0) {
        draw_text_centered(l->hint_font.handle, 0, l->hint_y - 12, l->screen_w, 24,
                           get_text(TEXT_HINT), COLOUR_DARK_GREY);
    }
    clear_dirty(gs);
    full_refresh();
}

void redraw_dirty_cells(game_state* gs) {
    screen_layout* l = get_layout();
    const int32_t n = gs->dirty_count;
    if (n == 0) return;
    // Cross-multiplied to stay in integers. On a 9 by 9 board the right side is 162, so 32 changed
    // cells (160) are still painted singly and 33 (165) repaint the whole board.
    if (FULL_REPAINT_SHARE_DEN * n > FULL_REPAINT_SHARE_NUM * gs->cols * gs->rows) {
        paint_board(gs);
        clear_dirty(gs);
        full_refresh();
        return;
    }
    const int32_t c = l->cell_size;
    // The box starts inside out, so the cells themselves set its edges. Changed cells in columns 2
    // and 5 of 40 pixels give a box 160 pixels wide; the unchanged cells between them are pushed
    // too, in one update.
    int32_t left = l->screen_w;
    int32_t top = l->screen_h;
    int32_t right = 0;
    int32_t bottom = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t index = gs->dirty_list[i];
        // The list holds row-major indices: with 9 columns, index 20 is x = 2, y = 2.
        const int32_t x = index % gs->cols;
        const int32_t y = index / gs->cols;
        paint_cell(gs, x, y, is_cursor_cell(gs, x, y));
        const int32_t px = l->board_x + x * c;
        const int32_t py = l->board_y + y * c;
        if (px < left) left = px;
        if (py < top) top = py;
        if (px + c > right) right = px + c;
        if (py + c > bottom) bottom = py + c;
    }
    clear_dirty(gs);
    screen_update(left, top, right - left, bottom - top, PUSH_CELLS);
}

void redraw_cursor(const game_state* gs) {
    const screen_layout* l = get_layout();
    const int32_t c = l->cell_size;
    const int32_t x0 = gs->prev_x;
    const int32_t y0 = gs->prev_y;
    const int32_t x1 = gs->cursor_x;
    const int32_t y1 = gs->cursor_y;
    // The old cell is tested rather than assumed to be unmarked: when the cursor has not moved,
    // both calls paint the same cell and must agree.
    paint_cell(gs, x0, y0, is_cursor_cell(gs, x0, y0));
    paint_cell(gs, x1, y1, gs->bar_focus == 0 ? 1 : 0);
    const int32_t px0 = l->board_x + x0 * c;
    const int32_t py0 = l->board_y + y0 * c;
    const int32_t px1 = l->board_x + x1 * c;
    const int32_t py1 = l->board_y + y1 * c;
    // Cells in one row or column share a box without much waste. It is a single cell when the
    // position is unchanged.
    if (x0 == x1 || y0 == y1) {
        const int32_t left = px0 < px1 ? px0 : px1;
        const int32_t top = py0 < py1 ? py0 : py1;
        const int32_t right = (px0 > px1 ? px0 : px1) + c;
        const int32_t bottom = (py0 > py1 ? py0 : py1) + c;
        screen_update(left, top, right - left, bottom - top, PUSH_FAST);
    } else {
        // Two small pushes cost less than the box around a diagonal step.
        screen_update(px0, py0, c, c, PUSH_FAST);
        screen_update(px1, py1, c, c, PUSH_FAST);
    }
}

void redraw_header(const game_state* gs, int32_t now) {
    const screen_layout* l = get_layout();
    paint_header(gs, now);
    screen_update(0, 0, l->screen_w, l->header_h, PUSH_FAST);
}
