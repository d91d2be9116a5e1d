#include "game_state_line.h"

#include <algorithm>

namespace event_lines {

namespace {

void field(std::string& o, const char* name, int64_t v) {
    o += ",\"";
    o += name;
    o += "\":" + std::to_string(v);
}

void pair(std::string& o, const char* name, int32_t a, int32_t b) {
    o += ",\"";
    o += name;
    o += "\":[" + std::to_string(a) + "," + std::to_string(b) + "]";
}

void array(std::string& o, const char* name, const int32_t* v, int n) {
    o += ",\"";
    o += name;
    o += "\":[";
    for (int i = 0; i < n; ++i) o += (i ? "," : "") + std::to_string(v[i]);
    o += "]";
}

char cell_char(const quarn_view_cell& c) {
    if (c.loss == QUARN_VIEW_LOSS_WRONG_FLAG) return 'W';
    if (c.loss == QUARN_VIEW_LOSS_EXPLODED) return 'X';
    switch (c.state) {
        case QUARN_VIEW_CELL_FLAG:
            return 'F';
        case QUARN_VIEW_CELL_QUESTION:
            return '?';
        case QUARN_VIEW_CELL_OPEN:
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
    field(o, "phase", g.phase);
    field(o, "difficulty", g.difficulty);
    field(o, "cols", g.cols);
    field(o, "rows", g.rows);
    field(o, "mines", g.mines);
    field(o, "mines_placed", g.mines_placed);
    field(o, "flags", g.flags);
    field(o, "safe_left", g.safe_left);
    pair(o, "cursor", g.cursor_x, g.cursor_y);
    pair(o, "prev", g.prev_x, g.prev_y);
    field(o, "bar_focus", g.bar_focus);
    field(o, "bar_selection", g.bar_selection);
    field(o, "question", g.question);
    field(o, "timer", g.timer);
    field(o, "start_time", g.start_time);
    field(o, "end_time", g.end_time);
    field(o, "new_record", g.new_record);
    array(o, "best", g.best, records);
    array(o, "played", g.played, records);
    array(o, "won", g.won, records);
    field(o, "language", g.language);
    field(o, "key_test", g.key_test);
    field(o, "clock_armed", g.clock_armed);
    field(o, "elapsed", g.elapsed);
    o += ",\"board\":[";
    for (int32_t y = 0; y < rows; ++y) {
        o += y ? ",\"" : "\"";
        for (int32_t x = 0; x < cols; ++x) o += cell_char(g.cells[y * cols + x]);
        o += '"';
    }
    o += "],\"mine_at\":[";
    bool first = true;
    for (int32_t i = 0; i < cols * rows; ++i) {
        if (!g.cells[i].mine) continue;
        o += (first ? "" : ",") + std::to_string(i);
        first = false;
    }
    o += "]";
    o += ",\"layout\":{\"screen_w\":" + std::to_string(g.screen_w);
    field(o, "screen_h", g.screen_h);
    field(o, "header_h", g.header_h);
    field(o, "cell_size", g.cell_size);
    field(o, "board_x", g.board_x);
    field(o, "board_y", g.board_y);
    field(o, "board_w", g.board_w);
    field(o, "board_h", g.board_h);
    field(o, "hint_y", g.hint_y);
    array(o, "button_x", g.button_x, QUARN_VIEW_BUTTONS);
    field(o, "button_y", g.button_y);
    field(o, "button_w", g.button_w);
    field(o, "button_h", g.button_h);
    o += "}";
}

}  // namespace event_lines
