// The benchmark's side (tests/web/bench.mjs): the same work as quarn-bench's
// cursor_step and redraw_all, run n times in the browser, for the page to
// time. Part of the tests' program beside the script runner, so a player
// never downloads it.
#include <emscripten/emscripten.h>

#include "front_end_core.h"
#include "game/game_state.h"
#include "game_app.h"
#include "platform/inkview_app.h"
#include "render/redraw.h"

namespace {

frontend::core g_bench;

}  // namespace

extern "C" {

// A game of its own on a width x height screen, a board of difficulty d,
// its first cell opened, as quarn-bench starts its runs. 0 when it does
// not run.
EMSCRIPTEN_KEEPALIVE int web_bench_setup(int d, int width, int height) {
    ivhost::options o;
    o.width = width;
    o.height = height;
    o.root = "/bench";
    if (!g_bench.start(o, frontend::game_app(), 0)) return 0;
    request_redraw(set_difficulty(&g_game, d, platform_now()));
    g_bench.key_event(EVT_KEY_PRESS, KEY_CODE_OK);
    g_bench.key_event(EVT_KEY_RELEASE, KEY_CODE_OK);
    return 1;
}

// n cursor steps: right, then left, as key presses through the handler.
EMSCRIPTEN_KEEPALIVE void web_bench_cursor_steps(int n) {
    for (int i = 0; i < n; ++i) {
        const int code = (i & 1) ? KEY_CODE_LEFT : KEY_CODE_RIGHT;
        g_bench.key_event(EVT_KEY_PRESS, code);
        g_bench.key_event(EVT_KEY_RELEASE, code);
    }
}

// n full repaints of the board and header.
EMSCRIPTEN_KEEPALIVE void web_bench_redraw_all(int n) {
    for (int i = 0; i < n; ++i) redraw_all(&g_game, platform_now());
}

}  // extern "C"
