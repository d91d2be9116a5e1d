// What a front end (the window, the page) spends turning the panel into
// the pixels it shows after an action: the whole panel every time, as both
// did before, against only the areas the front-end core says changed. The
// action itself is not timed. Run: quarn-paint-bench (Google Benchmark).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/event_handler.h"
#include "front_end_core.h"
#include "game/game_state.h"
#include "inkview/host.h"
#include "player.h"
#include "render/redraw.h"

namespace {

struct screen_size {
    int w, h;
    const char* name;
};
const screen_size screens[] = {{600, 800, "600x800"}, {1072, 1448, "1072x1448"}};

frontend::core core;
std::vector<uint32_t> whole_rgba;
double now = 0;

void start(const screen_size& s, int32_t d) {
    ivhost::options opt;
    opt.width = s.w;
    opt.height = s.h;
    ivhost::reset(opt);
    ivhost::set_front_end(nullptr);
    core.set_flash(false);
    core.attach();
    reset_to_load_state();
    InkViewMain(event_handler);
    core.begin(now);
    request_redraw(set_difficulty(&g_game, d, platform_now()));
    ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_OK);
    core.paint(now);
}

void stop() {
    ivhost::kill_app();
    ivhost::set_observer(nullptr);
}

// The whole panel, as the window and the page converted it at every change.
size_t convert_whole() {
    const size_t n = size_t(ivhost::width()) * size_t(ivhost::height());
    whole_rgba.resize(n);
    const uint8_t* panel = ivhost::panel();
    for (size_t i = 0; i < n; ++i) whole_rgba[i] = 0xFF000000u | (panel[i] * 0x010101u);
    benchmark::DoNotOptimize(whole_rgba.data());
    return n;
}

// Only what changed, through the core.
size_t convert_changed() {
    size_t n = 0;
    for (const ivhost::panel_area& a : core.paint(now)) n += size_t(a.w) * size_t(a.h);
    benchmark::DoNotOptimize(core.rgba());
    return n;
}

void report(benchmark::State& state, size_t pixels) {
    state.counters["px/action"] =
        benchmark::Counter(double(pixels), benchmark::Counter::kAvgIterations);
}

// Right, then left: the two cells' black-and-white update.
void cursor_step(benchmark::State& state, const screen_size& s, bool whole) {
    start(s, 1);
    size_t pixels = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int code = (step++ & 1) ? KEY_CODE_LEFT : KEY_CODE_RIGHT;
        ivhost::send_key(EVT_KEY_PRESS, code);
        ivhost::send_key(EVT_KEY_RELEASE, code);
        state.ResumeTiming();
        pixels += whole ? convert_whole() : convert_changed();
    }
    report(state, pixels);
    stop();
}

// A flood on the Huge board stopped by a wall of mines across row 12: 37 %
// of the cells open, one grey update of their box.
void huge_flood(benchmark::State& state, const screen_size& s, bool whole) {
    start(s, 3);
    game_state* g = &g_game;
    const int32_t wall = 12;
    size_t pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        quarn_bench::place_mine_wall(g, wall);
        redraw_all(g, platform_now());
        core.paint(now);
        clear_dirty(g);
        reveal_cell(g, 0, 0);
        redraw_dirty_cells(g);
        state.ResumeTiming();
        pixels += whole ? convert_whole() : convert_changed();
    }
    report(state, pixels);
    stop();
}

}  // namespace

int main(int argc, char** argv) {
    for (const screen_size& s : screens) {
        for (bool whole : {true, false}) {
            const std::string how = whole ? "/whole" : "/changed";
            benchmark::RegisterBenchmark(
                ("paint_after_cursor_step/" + std::string(s.name) + how).c_str(), cursor_step, s,
                whole);
            benchmark::RegisterBenchmark(
                ("paint_after_huge_flood_37%/" + std::string(s.name) + how).c_str(), huge_flood, s,
                whole);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
