// CPU cost of the game's hot paths: mine placement, the largest flood fill,
// full and partial repaints through the stand-in, and a cursor step; and
// the stand-in's reading of a settings file as large as it takes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/event_handler.h"
#include "game/game_state.h"
#include "inkview/host.h"
#include "player.h"
#include "render/layout.h"
#include "render/redraw.h"
#include "ui/settings.h"

namespace {

struct screen_size {
    int w, h;
    const char* name;
};
const screen_size screens[] = {{600, 800, "600x800"}, {1072, 1448, "1072x1448"}};

// Benchmarks own their record; g_game belongs to the running app.
game_state bench_game;

void new_board_only(benchmark::State& state, int32_t d) {
    const difficulty_row& r = difficulty_table[d];
    int32_t seed = 1;
    for (auto _ : state) {
        make_board(&bench_game, r.cols, r.rows, r.mines, seed++);
        benchmark::DoNotOptimize(bench_game.cells);
    }
}

// make_board clears the mines that the previous placement set, so the pair is
// what a board costs up to its first opening.
void new_board_and_mines(benchmark::State& state, int32_t d) {
    const difficulty_row& r = difficulty_table[d];
    int32_t seed = 1;
    for (auto _ : state) {
        make_board(&bench_game, r.cols, r.rows, r.mines, seed++);
        place_mines(&bench_game, r.cols / 2, r.rows / 2);
        benchmark::DoNotOptimize(bench_game.rng_state);
    }
}

// A 32 x 32 board whose only mine sits in a corner: opening the far corner
// floods 1020 empty cells and opens the three numbers beside the mine.
void largest_flood(benchmark::State& state) {
    static game_state start;
    make_board(&start, MAX_COLS, MAX_ROWS, 1, 1);
    start.mines_placed = 1;
    cell_at(&start, MAX_COLS - 1, MAX_ROWS - 1)->mine = 1;
    cell_at(&start, MAX_COLS - 2, MAX_ROWS - 1)->adjacent = 1;
    cell_at(&start, MAX_COLS - 2, MAX_ROWS - 2)->adjacent = 1;
    cell_at(&start, MAX_COLS - 1, MAX_ROWS - 2)->adjacent = 1;
    clear_dirty(&start);
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(&bench_game, &start, sizeof start);
        state.ResumeTiming();
        const int32_t r = reveal_cell(&bench_game, 0, 0);
        benchmark::DoNotOptimize(r);
    }
    if (bench_game.dirty_count != MAX_CELLS) state.SkipWithError("flood did not open the board");
    state.counters["cells"] = double(bench_game.dirty_count);
}

// ---- through the stand-in ------------------------------------------------------

quarn_bench::session app;

// Full refreshes per iteration since `before`: shows which branch ran.
void full_refreshes(benchmark::State& state, int64_t before) {
    state.counters["full/iter"] = benchmark::Counter(double(app.seen.updates[2] - before),
                                                     benchmark::Counter::kAvgIterations);
}

// The app running on a screen of that size with a board of difficulty d,
// its first cell opened (numbers, empty cells and closed cells on screen).
void start_app(const screen_size& s, int32_t d) {
    app.start(s.w, s.h, 1000000000);
    request_redraw(set_difficulty(&g_game, d, platform_now()));
    ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_OK);
}

void full_redraw(benchmark::State& state, int32_t d, const screen_size& s) {
    start_app(s, d);
    for (auto _ : state) redraw_all(&g_game, platform_now());
    state.counters["cells"] = double(g_game.cols * g_game.rows);
    state.counters["px/s"] =
        benchmark::Counter(double(s.w) * s.h, benchmark::Counter::kIsIterationInvariantRate);
    app.stop();
}

// Right, then left, as key presses through the handler: key mapping, the
// game operation, the two cells repainted and their black-and-white update.
void cursor_step(benchmark::State& state, const screen_size& s) {
    start_app(s, 1);
    const int64_t before = app.seen.updates[2];
    int step = 0;
    for (auto _ : state) {
        const int code = (step++ & 1) ? KEY_CODE_LEFT : KEY_CODE_RIGHT;
        ivhost::send_key(EVT_KEY_PRESS, code);
        ivhost::send_key(EVT_KEY_RELEASE, code);
    }
    full_refreshes(state, before);
    app.stop();
}

// The dirty list a flood leaves on the Huge board when a wall of mines
// across row `wall` stops it: `wall` full rows open. 12 rows (37 % of the
// cells) go out as one grey update; 16 rows (50 %) repaint the board with a
// full refresh.
void dirty_after_flood(benchmark::State& state, int32_t wall, const screen_size& s) {
    start_app(s, 3);
    game_state* g = &g_game;
    quarn_bench::place_mine_wall(g, wall);
    clear_dirty(g);
    reveal_cell(g, 0, 0);
    static int16_t list[MAX_CELLS];
    const int32_t count = g->dirty_count;
    std::memcpy(list, g->dirty_list, sizeof list);
    const int64_t before = app.seen.updates[2];
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(g->dirty_list, list, sizeof list);
        for (int32_t i = 0; i < count; ++i) g->cells[list[i]].dirty = 1;
        g->dirty_count = count;
        state.ResumeTiming();
        redraw_dirty_cells(g);
    }
    state.counters["cells"] = double(count);
    state.counters["board%"] = 100.0 * count / (g->cols * g->rows);
    full_refreshes(state, before);
    app.stop();
}

// A settings file at the 1 MiB limit made of short keys, as a file filled
// by someone else would be: every key is kept, so each later start reads
// them all again.
void settings_file_of_short_keys(benchmark::State& state, bool save) {
    char tmpl[] = "/tmp/quarn-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path file = ivhost::host_path_under(tmpl, SETTINGS_PATH);
    std::filesystem::create_directories(file.parent_path());
    std::string data;
    int64_t keys = 0;
    // Three-letter keys without a value: about 210 000 of them.
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Room is left for the app's own keys, which a save adds.
    while (data.size() + 5 <= (1 << 20) - 512) {
        const int64_t k = keys++;
        data += letters[k % 62];
        data += letters[k / 62 % 62];
        data += letters[k / 3844 % 62];
        data += "=\n";
    }
    std::ofstream(file, std::ios::binary) << data;
    ivhost::options opt;
    opt.root = tmpl;
    ivhost::reset(opt);
    for (auto _ : state) {
        inkview_config* cfg = OpenConfig(SETTINGS_PATH, nullptr);
        if (!cfg) {
            state.SkipWithError("the file did not open");
            break;
        }
        benchmark::DoNotOptimize(ReadInt(cfg, "difficulty", 0));
        if (save) {
            WriteInt(cfg, "difficulty", 1);
            SaveConfig(cfg);
        }
        CloseConfig(cfg);
    }
    state.counters["keys"] = double(keys);
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    ivhost::reset(ivhost::options{});
}

}  // namespace

int main(int argc, char** argv) {
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        const std::string name = difficulty_table[d].name_en;
        benchmark::RegisterBenchmark(("new_board/" + name).c_str(), new_board_only, d);
        benchmark::RegisterBenchmark(("new_board+place_mines/" + name).c_str(), new_board_and_mines,
                                     d);
    }
    benchmark::RegisterBenchmark("flood_fill/32x32_largest", largest_flood);
    for (const screen_size& s : screens) {
        for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
            benchmark::RegisterBenchmark(
                ("redraw_all/" + std::string(difficulty_table[d].name_en) + "/" + s.name).c_str(),
                full_redraw, d, s);
        }
    }
    for (const screen_size& s : screens) {
        benchmark::RegisterBenchmark((std::string("cursor_step/") + s.name).c_str(), cursor_step,
                                     s);
    }
    for (const screen_size& s : screens) {
        benchmark::RegisterBenchmark(
            (std::string("dirty_cells_after_flood/Huge_37%_grey/") + s.name).c_str(),
            dirty_after_flood, 12, s);
        benchmark::RegisterBenchmark(
            (std::string("dirty_cells_after_flood/Huge_50%_full/") + s.name).c_str(),
            dirty_after_flood, 16, s);
    }
    benchmark::RegisterBenchmark("settings_file/1MiB_of_short_keys/open",
                                 settings_file_of_short_keys, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("settings_file/1MiB_of_short_keys/open+save",
                                 settings_file_of_short_keys, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
