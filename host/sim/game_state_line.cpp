#include "game_state_line.h"

#include <algorithm>

#include "json_writer.h"

namespace quarn_sim {

namespace {

// The loss mark is tested before the state, so a wrong flag gives W rather than F.
char cell_char(const quarn_view_cell& c) {
    if (c.loss == QUARN_VIEW_LOSS_WRONG_FLAG) return 'W';
    if (c.loss == QUARN_VIEW_LOSS_EXPLODED) return 'X';
    switch (c.state) {
        case QUARN_VIEW_CELL_FLAG:
            return 'F';
        case QUARN_VIEW_CELL_QUESTION:
            return '?';
        case QUARN_VIEW_CELL_OPEN:
            // Held at 8 so that a cell stays one digit: 3 gives '3', 12 gives '8'.
            return c.mine ? '*' : char('0' + (c.adjacent > 8 ? 8 : c.adjacent));
        default:
            return '.';
    }
}

}  // namespace

void write_game_state(const quarn_view& g, std::string& o) {
    const int32_t cols = std::clamp(g.cols, 0, QUARN_VIEW_MAX_COLS);
    const int32_t rows = std::clamp(g.rows, 0, QUARN_VIEW_MAX_ROWS);
    const int32_t records = std::clamp(g.difficulty_count, 0, QUARN_VIEW_MAX_DIFFICULTIES);
    json::field(o, "phase", g.phase);
    json::field(o, "difficulty", g.difficulty);
    json::field(o, "cols", g.cols);
    json::field(o, "rows", g.rows);
    json::field(o, "mines", g.mines);
    json::field(o, "mines_placed", g.mines_placed);
    json::field(o, "flags", g.flags);
    json::field(o, "safe_left", g.safe_left);
    json::array_field(o, "cursor", {g.cursor_x, g.cursor_y});
    json::array_field(o, "prev", {g.prev_x, g.prev_y});
    json::field(o, "bar_focus", g.bar_focus);
    json::field(o, "bar_selection", g.bar_selection);
    json::field(o, "question", g.question);
    json::field(o, "timer", g.timer);
    json::field(o, "start_time", g.start_time);
    json::field(o, "end_time", g.end_time);
    json::field(o, "new_record", g.new_record);
    json::array_field(o, "best", g.best, records);
    json::array_field(o, "played", g.played, records);
    json::array_field(o, "won", g.won, records);
    json::field(o, "language", g.language);
    json::field(o, "key_test", g.key_test);
    json::field(o, "clock_armed", g.clock_armed);
    json::field(o, "elapsed", g.elapsed);
    json::name(o, "board");
    o += '[';
    for (int32_t y = 0; y < rows; ++y) {
        std::string row;
        for (int32_t x = 0; x < cols; ++x) row += cell_char(g.cells[y * cols + x]);
        json::separate(o);
        json::string(o, row);
    }
    o += ']';
    json::name(o, "mine_at");
    o += '[';
    for (int32_t i = 0; i < cols * rows; ++i) {
        if (!g.cells[i].mine) continue;
        json::separate(o);
        o += std::to_string(i);
    }
    o += ']';
    json::name(o, "layout");
    o += '{';
    json::field(o, "screen_w", g.screen_w);
    json::field(o, "screen_h", g.screen_h);
    json::field(o, "header_h", g.header_h);
    json::field(o, "cell_size", g.cell_size);
    json::field(o, "board_x", g.board_x);
    json::field(o, "board_y", g.board_y);
    json::field(o, "board_w", g.board_w);
    json::field(o, "board_h", g.board_h);
    json::field(o, "hint_y", g.hint_y);
    json::array_field(o, "button_x", g.button_x, QUARN_VIEW_BUTTONS);
    json::field(o, "button_y", g.button_y);
    json::field(o, "button_w", g.button_w);
    json::field(o, "button_h", g.button_h);
    o += '}';
}

}  // namespace quarn_sim
