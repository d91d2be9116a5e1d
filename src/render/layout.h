// Where the header, the board and the hint line lie on the screen, and the
// three fonts every text of the game screen is drawn with.
#pragma once

#include <stdint.h>

#include "game/game_state.h"
#include "platform/inkview_screen.h"

// A font owned by its slot: whoever opens a new one into it closes the old.
struct font_slot {
    inkview_font* handle;  // null when the slot holds no font
    int32_t height;        // line height of the font last opened here
};

struct screen_layout {
    int32_t screen_w;
    int32_t screen_h;
    int32_t header_h;   // 46..110
    int32_t cell_size;  // 8..72
    int32_t board_x;
    int32_t board_y;
    int32_t board_w;
    int32_t board_h;
    int32_t hint_y;  // vertical centre of the hint line; 0 = no hint line
    int32_t button_x[3];
    int32_t button_y;
    int32_t button_w;
    int32_t button_h;
    int32_t fonts_cell_size;  // cell_size the fonts were opened for; 0 = never
    font_slot cell_font;
    font_slot header_font;
    int32_t fonts_header_h;  // header_h the fonts were opened for; 0 = never
    int32_t partial_update_count;
    font_slot hint_font;
};

constexpr int32_t REGULAR_FONT_COUNT = 6;
constexpr int32_t BOLD_FONT_COUNT = 8;
// Names asked of the reader, most wanted first.
extern const char* const regular_font_names[REGULAR_FONT_COUNT];
extern const char* const bold_font_names[BOLD_FONT_COUNT];

// Forgets the font slots (closing nothing), zeroes the update count and
// reads the screen size. Always 1.
int32_t init_layout();
// Computes the geometry for the screen and gs's board; reopens the fonts
// only when the sizes they were made for changed or the cell font is missing.
void layout_screen(const game_state* gs);
// 1 when a font is open in the slot afterwards, 0 when none could be opened.
int32_t open_font_slot(font_slot* slot, int32_t size, int32_t bold);
void close_fonts();
screen_layout* get_layout();
