#include "render/layout.h"

namespace {

screen_layout g_layout;

int32_t clamp32(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

const char* const regular_font_names[REGULAR_FONT_COUNT] = {
    "LiberationSans", "Liberation Sans", "DroidSans", "Droid Sans", "Arial", "Sans",
};

// Ends with regular faces: a readable digit beats no digit.
const char* const bold_font_names[BOLD_FONT_COUNT] = {
    "LiberationSans-Bold", "Liberation Sans Bold", "DroidSans-Bold", "Droid Sans Bold",
    "Arial Bold",          "LiberationSans",       "DroidSans",      "Sans",
};

screen_layout* get_layout() {
    return &g_layout;
}

int32_t init_layout() {
    screen_layout* l = &g_layout;
    // Handles left from an earlier run are not ours to close.
    l->cell_font.handle = nullptr;
    l->cell_font.height = 0;
    l->header_font.handle = nullptr;
    l->header_font.height = 0;
    l->hint_font.handle = nullptr;
    l->hint_font.height = 0;
    l->partial_update_count = 0;
    l->screen_w = ScreenWidth();
    l->screen_h = ScreenHeight();
    return 1;
}

void layout_screen(const game_state* gs) {
    screen_layout* l = &g_layout;
    // A record that never had a board would divide by zero.
    const int32_t cols = gs->cols > 0 ? gs->cols : 1;
    const int32_t rows = gs->rows > 0 ? gs->rows : 1;

    l->screen_w = ScreenWidth();
    l->screen_h = ScreenHeight();
    l->header_h = clamp32(l->screen_h / 13, 46, 110);
    l->button_h = l->header_h - 8;
    l->button_w = 6 * (l->header_h - 8) / 5;

    int32_t by_height = (l->screen_h - l->header_h - 8) / rows;
    int32_t by_width = (l->screen_w - 8) / cols;
    int32_t cell = by_height < by_width ? by_height : by_width;
    // Cells smaller than 8 pixels cannot be read; such a board runs off the screen.
    if (cell <= 7) cell = 8;
    if (cell > 72) cell = 72;
    l->cell_size = cell;
    l->board_w = cols * cell;
    l->board_h = rows * cell;
    l->board_x = (l->screen_w - l->board_w) / 2;
    l->board_y = l->header_h + (l->screen_h - l->header_h - l->board_h) / 2;
    // Keep the board frame clear of the header's bottom rule.
    if (l->board_y <= l->header_h + 3) l->board_y = l->header_h + 4;

    const int32_t below = l->screen_h - l->board_y - l->board_h;
    l->hint_y = below >= 40 ? l->board_y + l->board_h + below / 2 - 10 : 0;

    l->button_x[BAR_MENU] = 4;
    l->button_x[BAR_NEW_GAME] = (l->screen_w - l->button_w) / 2;
    l->button_x[BAR_EXIT] = l->screen_w - 4 - l->button_w;
    l->button_y = 4;

    if (l->fonts_cell_size == l->cell_size && l->fonts_header_h == l->header_h &&
        l->cell_font.handle != nullptr) {
        return;
    }
    open_font_slot(&l->cell_font, 3 * l->cell_size / 5, 1);
    open_font_slot(&l->header_font, 2 * l->header_h / 5, 1);
    open_font_slot(&l->hint_font, 18, 0);
    // Recorded also after a failure, so only a missing cell font is retried.
    l->fonts_cell_size = l->cell_size;
    l->fonts_header_h = l->header_h;
}

int32_t open_font_slot(font_slot* slot, int32_t size, int32_t bold) {
    if (size < 8) size = 8;
    if (slot->handle != nullptr) {
        CloseFont(slot->handle);
        slot->handle = nullptr;
    }
    const char* const* names = bold != 0 ? bold_font_names : regular_font_names;
    const int32_t count = bold != 0 ? BOLD_FONT_COUNT : REGULAR_FONT_COUNT;
    inkview_font* font = nullptr;
    for (int32_t i = 0; i < count && font == nullptr; ++i) {
        font = OpenFont(names[i], size, 1);
    }
    if (font == nullptr) {
        // Whatever the reader has is better than no text at all.
        const char** installed = EnumFonts();
        if (installed != nullptr && installed[0] != nullptr) {
            font = OpenFont(installed[0], size, 1);
        }
    }
    slot->handle = font;
    if (font == nullptr) return 0;
    const int32_t reported = font_reported_height(font);
    slot->height = reported > 0 ? reported : size;
    return 1;
}

void close_fonts() {
    font_slot* slots[3] = {&g_layout.cell_font, &g_layout.header_font, &g_layout.hint_font};
    for (font_slot* slot : slots) {
        if (slot->handle != nullptr) {
            CloseFont(slot->handle);
            slot->handle = nullptr;
        }
    }
}
