// The game record and every game operation. No platform call, no clock,
// no heap: the caller passes `now` (wall-clock seconds) where time matters,
// and operations that change what is visible return redraw flags.
#pragma once

#include <stdint.h>

// Phases of one board.
constexpr int32_t PHASE_READY = 0;
constexpr int32_t PHASE_PLAYING = 1;
constexpr int32_t PHASE_WON = 2;
constexpr int32_t PHASE_LOST = 3;

// What the player sees of a cell.
constexpr uint8_t CELL_CLOSED = 0;
constexpr uint8_t CELL_OPEN = 1;
constexpr uint8_t CELL_FLAG = 2;
constexpr uint8_t CELL_QUESTION = 3;

// Marks of the loss board.
constexpr uint8_t LOSS_NONE = 0;
constexpr uint8_t LOSS_EXPLODED = 1;
constexpr uint8_t LOSS_WRONG_FLAG = 2;

// Results of reveal_cell and chord_cell.
constexpr int32_t REVEAL_NOTHING = 0;
constexpr int32_t REVEAL_OPENED = 1;
constexpr int32_t REVEAL_BOOM = 2;
constexpr int32_t REVEAL_CLEARED = 3;

// Header buttons, left to right.
constexpr int32_t BAR_MENU = 0;
constexpr int32_t BAR_NEW_GAME = 1;
constexpr int32_t BAR_EXIT = 2;

// Redraw flags, combined by OR; REDRAW_ALL overrides the others.
constexpr int32_t REDRAW_CURSOR = 1;
constexpr int32_t REDRAW_CELLS = 2;
constexpr int32_t REDRAW_HEADER = 4;
constexpr int32_t REDRAW_ALL = 8;

constexpr int32_t MAX_COLS = 32;
constexpr int32_t MAX_ROWS = 32;
constexpr int32_t MAX_CELLS = MAX_COLS * MAX_ROWS;
// Longest time the clock and the records count.
constexpr int32_t MAX_SECONDS = 9999;
// Seed of a board made at time 0.
constexpr uint32_t DEFAULT_SEED = 0x1234567u;

struct difficulty_row {
    const char* name_ru;
    const char* name_en;
    int32_t cols;
    int32_t rows;
    int32_t mines;
};

// The difficulties, indexed by `difficulty`. A new difficulty is one more row
// here: the menu, the statistics, the settings keys and the records follow
// from the count.
inline constexpr difficulty_row difficulty_table[] = {
    {"Новичок", "Beginner", 9, 9, 10},
    {"Любитель", "Intermediate", 16, 16, 40},
    {"Профи", "Expert", 30, 16, 99},
    {"Огромное", "Huge", 24, 32, 160},
};

constexpr int32_t DIFFICULTY_COUNT =
    static_cast<int32_t>(sizeof difficulty_table / sizeof difficulty_table[0]);

struct board_cell {
    uint8_t mine;
    uint8_t state;
    uint8_t adjacent;
    uint8_t loss;
    uint8_t dirty;
};

struct game_state {
    // Board part: make_board sets every field from here to flood_stack.
    int32_t cols;
    int32_t rows;
    int32_t mines;
    int32_t mines_placed;
    int32_t flags;
    int32_t safe_left;
    uint32_t rng_state;
    board_cell cells[MAX_CELLS];
    int16_t dirty_list[MAX_CELLS];
    int32_t dirty_count;
    int32_t flood_stack[MAX_CELLS];
    // Survives a new board except where new_game sets it.
    int32_t phase;
    int32_t difficulty;
    int32_t question;
    int32_t timer;  // the play clock shown in the header (the menu's "Timer")
    int32_t cursor_x;
    int32_t cursor_y;
    int32_t prev_x;
    int32_t prev_y;
    int32_t bar_focus;
    int32_t bar_selection;
    int32_t start_time;
    int32_t end_time;
    int32_t best[DIFFICULTY_COUNT];
    int32_t played[DIFFICULTY_COUNT];
    int32_t won[DIFFICULTY_COUNT];
    int32_t new_record;
};

// The program's one game record.
extern game_state g_game;

// ---- record and new board ----------------------------------------------------
void reset_game_state(game_state* gs);
int32_t new_game(game_state* gs, int32_t now);
int32_t set_difficulty(game_state* gs, int32_t difficulty, int32_t now);
void make_board(game_state* gs, int32_t cols, int32_t rows, int32_t mines, int32_t seed);
int32_t is_game_over(const game_state* gs);
int32_t selected_button(const game_state* gs);
int32_t mines_left(const game_state* gs);
// 1 when (x, y) is a cell of the current board.
int32_t on_board(const game_state* gs, int32_t x, int32_t y);
board_cell* cell_at(game_state* gs, int32_t x, int32_t y);
const board_cell* cell_at(const game_state* gs, int32_t x, int32_t y);
void mark_dirty(game_state* gs, int32_t x, int32_t y);
// Lists every cell of the board in index order, as a new board needs.
void mark_all_dirty(game_state* gs);
void clear_dirty(game_state* gs);
// The indices of the up to eight neighbours of (x, y) on the board, row by
// row from the top left; gives their number.
int32_t neighbours_of(const game_state* gs, int32_t x, int32_t y, int32_t out[8]);

// ---- mine placement ------------------------------------------------------------
// One step of the 32-bit xorshift generator (13, 17, 5).
uint32_t xorshift32(uint32_t s);
void place_mines(game_state* gs, int32_t fx, int32_t fy);

// ---- opening, flood fill, chording, end-of-game boards -------------------------
int32_t reveal_cell(game_state* gs, int32_t x, int32_t y);
int32_t chord_cell(game_state* gs, int32_t x, int32_t y);
void open_cell(game_state* gs, int32_t index);
int32_t count_flagged_neighbours(const game_state* gs, int32_t x, int32_t y);
void show_loss_board(game_state* gs, int32_t x, int32_t y);
void flag_all_mines(game_state* gs);

// ---- open and mark at the cursor, timing, records -----------------------------
int32_t open_at_cursor(game_state* gs, int32_t now);
int32_t mark_at_cursor(game_state* gs);
int32_t toggle_mark(game_state* gs, int32_t x, int32_t y, int32_t question);
void toggle_question_marks(game_state* gs);
int32_t elapsed_seconds(const game_state* gs, int32_t now);

// ---- cursor and button bar -------------------------------------------------------
int32_t move_cursor(game_state* gs, int32_t dx, int32_t dy);
int32_t select_bar_button(game_state* gs, int32_t button);
int32_t set_cursor(game_state* gs, int32_t x, int32_t y);
