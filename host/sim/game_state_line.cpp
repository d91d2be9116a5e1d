#include "game_state_line.h"

#include "game/game_state.h"
#include "inkview/host.h"
#include "render/layout.h"

namespace quarn_sim {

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

char cell_char(const board_cell& c) {
    if (c.loss == LOSS_WRONG_FLAG) return 'W';
    if (c.loss == LOSS_EXPLODED) return 'X';
    switch (c.state) {
        case CELL_FLAG:
            return 'F';
        case CELL_QUESTION:
            return '?';
        case CELL_OPEN:
            return c.mine ? '*' : char('0' + (c.adjacent > 8 ? 8 : c.adjacent));
        default:
            return '.';
    }
}

}  // namespace

void write_game_state(const game_sources& src, std::string& o) {
    const game_state& g = *src.game;
    const int32_t cols = g.cols < 0 ? 0 : (g.cols > MAX_COLS ? MAX_COLS : g.cols);
    const int32_t rows = g.rows < 0 ? 0 : (g.rows > MAX_ROWS ? MAX_ROWS : g.rows);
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
    array(o, "best", g.best, DIFFICULTY_COUNT);
    array(o, "played", g.played, DIFFICULTY_COUNT);
    array(o, "won", g.won, DIFFICULTY_COUNT);
    field(o, "language", src.language());
    field(o, "key_test", *src.key_test);
    field(o, "clock_armed", *src.clock_armed);
    field(o, "elapsed", src.elapsed(&g, ivhost::wall_seconds()));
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
    const screen_layout* l = src.layout();
    o += ",\"layout\":{\"screen_w\":" + std::to_string(l->screen_w);
    field(o, "screen_h", l->screen_h);
    field(o, "header_h", l->header_h);
    field(o, "cell_size", l->cell_size);
    field(o, "board_x", l->board_x);
    field(o, "board_y", l->board_y);
    field(o, "board_w", l->board_w);
    field(o, "board_h", l->board_h);
    field(o, "hint_y", l->hint_y);
    array(o, "button_x", l->button_x, 3);
    field(o, "button_y", l->button_y);
    field(o, "button_w", l->button_w);
    field(o, "button_h", l->button_h);
    o += "}";
}

}  // namespace quarn_sim
