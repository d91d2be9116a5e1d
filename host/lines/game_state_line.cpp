#include "game_state_line.h"

#include <algorithm>
#include <initializer_list>

#include "json_writer.h"

namespace event_lines {

namespace {

// A run of the line's numbers, each where the view holds it.
struct number {
    const char* name;
    int32_t quarn_view::*at;
};

void numbers(std::string& o, const quarn_view& g, std::initializer_list<number> list) {
    for (const number& n : list) json::field(o, n.name, g.*n.at);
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
    using v = quarn_view;
    const int32_t cols = std::clamp(g.cols, 0, QUARN_VIEW_MAX_COLS);
    const int32_t rows = std::clamp(g.rows, 0, QUARN_VIEW_MAX_ROWS);
    const int32_t records = std::clamp(g.difficulty_count, 0, QUARN_VIEW_MAX_DIFFICULTIES);
    numbers(o, g,
            {{"phase", &v::phase},
             {"difficulty", &v::difficulty},
             {"cols", &v::cols},
             {"rows", &v::rows},
             {"mines", &v::mines},
             {"mines_placed", &v::mines_placed},
             {"flags", &v::flags},
             {"safe_left", &v::safe_left}});
    json::array_field(o, "cursor", {g.cursor_x, g.cursor_y});
    json::array_field(o, "prev", {g.prev_x, g.prev_y});
    numbers(o, g,
            {{"bar_focus", &v::bar_focus},
             {"bar_selection", &v::bar_selection},
             {"question", &v::question},
             {"timer", &v::timer},
             {"start_time", &v::start_time},
             {"end_time", &v::end_time},
             {"new_record", &v::new_record}});
    json::array_field(o, "best", g.best, records);
    json::array_field(o, "played", g.played, records);
    json::array_field(o, "won", g.won, records);
    numbers(o, g,
            {{"language", &v::language},
             {"key_test", &v::key_test},
             {"clock_armed", &v::clock_armed},
             {"elapsed", &v::elapsed}});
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
    numbers(o, g,
            {{"screen_w", &v::screen_w},
             {"screen_h", &v::screen_h},
             {"header_h", &v::header_h},
             {"cell_size", &v::cell_size},
             {"board_x", &v::board_x},
             {"board_y", &v::board_y},
             {"board_w", &v::board_w},
             {"board_h", &v::board_h},
             {"hint_y", &v::hint_y}});
    json::array_field(o, "button_x", g.button_x, QUARN_VIEW_BUTTONS);
    numbers(o, g,
            {{"button_y", &v::button_y}, {"button_w", &v::button_w}, {"button_h", &v::button_h}});
    o += '}';
}

}  // namespace event_lines
