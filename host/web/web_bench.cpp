// The page's side of the benchmark (tests/web/bench.mjs): the same work as
// quarn-bench's cursor_step and redraw_all, run n times in the page, for the
// page to time. Never called in play.
#include <emscripten/emscripten.h>

#include "game/game_state.h"
#include "inkview/host.h"
#include "platform/inkview_app.h"
#include "render/redraw.h"

extern "C" {

// A board of difficulty d on the running game, its first cell opened, as
// quarn-bench starts its runs. 0 when no game runs.
EMSCRIPTEN_KEEPALIVE int web_bench_setup(int d) {
    if (!ivhost::app_running()) return 0;
    request_redraw(set_difficulty(&g_game, d, platform_now()));
    ivhost::send_key(EVT_KEY_PRESS, KEY_CODE_OK);
    ivhost::send_key(EVT_KEY_RELEASE, KEY_CODE_OK);
    return 1;
}

// n cursor steps: right, then left, as key presses through the handler.
EMSCRIPTEN_KEEPALIVE void web_bench_cursor_steps(int n) {
    for (int i = 0; i < n; ++i) {
        const int code = (i & 1) ? KEY_CODE_LEFT : KEY_CODE_RIGHT;
        ivhost::send_key(EVT_KEY_PRESS, code);
        ivhost::send_key(EVT_KEY_RELEASE, code);
    }
}

// n full repaints of the board and header.
EMSCRIPTEN_KEEPALIVE void web_bench_redraw_all(int n) {
    for (int i = 0; i < n; ++i) redraw_all(&g_game, platform_now());
}

}  // extern "C"
