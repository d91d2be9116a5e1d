// What the binary exports for a host that loads it (app/app_view.h): a copy
// of the app's state in the header's own record, and the load-time reset.
#include "app/app_view.h"

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "game/game_state.h"
#include "render/layout.h"
#include "ui/texts.h"

// Both sides and the difficulty count must fit, or the loops below would stop at the view's
// capacity and silently drop the rest.
static_assert(MAX_COLS <= QUARN_VIEW_MAX_COLS && MAX_ROWS <= QUARN_VIEW_MAX_ROWS &&
                  DIFFICULTY_COUNT <= QUARN_VIEW_MAX_DIFFICULTIES,
              "the exported view must hold the whole game");
// State and loss bytes are copied as plain numbers, so renumbering them in the game has to stop
// the build instead of misleading the host.
static_assert(CELL_CLOSED == QUARN_VIEW_CELL_CLOSED && CELL_OPEN == QUARN_VIEW_CELL_OPEN &&
                  CELL_FLAG == QUARN_VIEW_CELL_FLAG && CELL_QUESTION == QUARN_VIEW_CELL_QUESTION &&
                  LOSS_NONE == QUARN_VIEW_LOSS_NONE && LOSS_EXPLODED == QUARN_VIEW_LOSS_EXPLODED &&
                  LOSS_WRONG_FLAG == QUARN_VIEW_LOSS_WRONG_FLAG,
              "the view's cell codes are the game's");
static_assert(sizeof(screen_layout::button_x) == QUARN_VIEW_BUTTONS * sizeof(int32_t),
              "the view holds every header button");

// Copies field by field, so the game's own record can be reordered without changing what the host
// reads. The size check comes before the first write.
extern "C" int32_t quarn_read_view(quarn_view* view, uint32_t size, int32_t now) {
    if (view == nullptr || size != sizeof(quarn_view)) return -1;
    const game_state& g = g_game;
    view->phase = g.phase;
    view->difficulty = g.difficulty;
    view->cols = g.cols;
    view->rows = g.rows;
    view->mines = g.mines;
    view->mines_placed = g.mines_placed;
    view->flags = g.flags;
    view->safe_left = g.safe_left;
    view->cursor_x = g.cursor_x;
    view->cursor_y = g.cursor_y;
    view->prev_x = g.prev_x;
    view->prev_y = g.prev_y;
    view->bar_focus = g.bar_focus;
    view->bar_selection = g.bar_selection;
    view->question = g.question;
    view->timer = g.timer;
    view->start_time = g.start_time;
    view->end_time = g.end_time;
    view->new_record = g.new_record;
    view->difficulty_count = DIFFICULTY_COUNT;
    // Runs to the view's capacity so that unused slots become 0 instead of keeping the host's old
    // memory; the test keeps the shorter game arrays from being read past their end.
    for (int32_t d = 0; d < QUARN_VIEW_MAX_DIFFICULTIES; ++d) {
        const int32_t in = d < DIFFICULTY_COUNT ? 1 : 0;
        view->best[d] = in != 0 ? g.best[d] : 0;
        view->played[d] = in != 0 ? g.played[d] : 0;
        view->won[d] = in != 0 ? g.won[d] : 0;
    }
    view->language = get_language();
    view->key_test = key_test;
    view->clock_armed = clock_armed;
    view->elapsed = elapsed_seconds(&g, now);
    // Cells keep the game's packing, y * cols + x with the current cols: on a board 10 wide, cell
    // (3, 2) is entry 23. The dirty mark is not exported.
    for (int32_t i = 0; i < QUARN_VIEW_MAX_CELLS; ++i) {
        if (i >= MAX_CELLS) {
            view->cells[i] = quarn_view_cell{0, 0, 0, 0};
            continue;
        }
        const board_cell& c = g.cells[i];
        view->cells[i] = quarn_view_cell{c.mine, c.state, c.adjacent, c.loss};
    }
    // All zeros after a reset, until start-up lays the screen out again.
    const screen_layout* l = get_layout();
    view->screen_w = l->screen_w;
    view->screen_h = l->screen_h;
    view->header_h = l->header_h;
    view->cell_size = l->cell_size;
    view->board_x = l->board_x;
    view->board_y = l->board_y;
    view->board_w = l->board_w;
    view->board_h = l->board_h;
    view->hint_y = l->hint_y;
    for (int32_t b = 0; b < QUARN_VIEW_BUTTONS; ++b) view->button_x[b] = l->button_x[b];
    view->button_y = l->button_y;
    view->button_w = l->button_w;
    view->button_h = l->button_h;
    return 0;
}

// Clears clock_armed without cancelling any timer, so the host drops its timers itself, then sends
// EVT_START to get a playable board.
extern "C" void quarn_reset_to_load_state() {
    reset_to_load_state();
}
