// What the app's binary exports for a host that loads it and knows nothing
// else of it (the stand-in's drop-in libinkview.so): a copy of the app's
// state as a plain record, and the load-time reset. C names only, and no
// layout beyond this header: the host reads the record this header declares,
// never the app's own records.
#pragma once

#include <stdint.h>

constexpr int32_t QUARN_VIEW_MAX_COLS = 32;
constexpr int32_t QUARN_VIEW_MAX_ROWS = 32;
constexpr int32_t QUARN_VIEW_MAX_CELLS = QUARN_VIEW_MAX_COLS * QUARN_VIEW_MAX_ROWS;
constexpr int32_t QUARN_VIEW_MAX_DIFFICULTIES = 8;
constexpr int32_t QUARN_VIEW_BUTTONS = 3;

// A cell's state and how it ended a lost game.
constexpr int32_t QUARN_VIEW_CELL_CLOSED = 0;
constexpr int32_t QUARN_VIEW_CELL_OPEN = 1;
constexpr int32_t QUARN_VIEW_CELL_FLAG = 2;
constexpr int32_t QUARN_VIEW_CELL_QUESTION = 3;
constexpr int32_t QUARN_VIEW_LOSS_NONE = 0;
constexpr int32_t QUARN_VIEW_LOSS_EXPLODED = 1;
constexpr int32_t QUARN_VIEW_LOSS_WRONG_FLAG = 2;

struct quarn_view_cell {
    uint8_t mine;
    uint8_t state;
    uint8_t adjacent;
    uint8_t loss;
};

struct quarn_view {
    int32_t phase;
    int32_t difficulty;
    int32_t cols;
    int32_t rows;
    int32_t mines;
    int32_t mines_placed;
    int32_t flags;
    int32_t safe_left;
    int32_t cursor_x;
    int32_t cursor_y;
    int32_t prev_x;
    int32_t prev_y;
    int32_t bar_focus;
    int32_t bar_selection;
    int32_t question;
    int32_t timer;
    int32_t start_time;
    int32_t end_time;
    int32_t new_record;
    // The records, one per difficulty the game has.
    int32_t difficulty_count;
    int32_t best[QUARN_VIEW_MAX_DIFFICULTIES];
    int32_t played[QUARN_VIEW_MAX_DIFFICULTIES];
    int32_t won[QUARN_VIEW_MAX_DIFFICULTIES];
    int32_t language;
    int32_t key_test;
    int32_t clock_armed;
    // The game's seconds at the time given to quarn_read_view.
    int32_t elapsed;
    // Row by row; the first cols * rows (at most QUARN_VIEW_MAX_CELLS) hold the board.
    quarn_view_cell cells[QUARN_VIEW_MAX_CELLS];
    // The screen's layout.
    int32_t screen_w;
    int32_t screen_h;
    int32_t header_h;
    int32_t cell_size;
    int32_t board_x;
    int32_t board_y;
    int32_t board_w;
    int32_t board_h;
    int32_t hint_y;
    int32_t button_x[QUARN_VIEW_BUTTONS];
    int32_t button_y;
    int32_t button_w;
    int32_t button_h;
};

extern "C" {

// Copies the app's state into *view, with the elapsed time at `now`
// (seconds). Gives 0, or -1 (view untouched) when `size` is not the size of
// this header's record: a host built against another version.
int32_t quarn_read_view(quarn_view* view, uint32_t size, int32_t now);

// Puts the app back to what a fresh load holds (reset_to_load_state).
void quarn_reset_to_load_state(void);
}
