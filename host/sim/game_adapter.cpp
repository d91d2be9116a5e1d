#include "game_adapter.h"

#include "app/app_view.h"
#include "app/event_handler.h"
#include "game_state_line.h"
#include "inkview/host.h"

namespace quarn_sim {

// The same view of the app as the drop-in reads from the reader's binary.
void write_game_app_state(std::string& out) {
    static quarn_view view;
    quarn_read_view(&view, sizeof view, ivhost::wall_seconds());
    write_game_state(view, out);
}

void reload_game_app() {
    quarn_reset_to_load_state();
}

app_adapter game_app() {
    app_adapter app;
    app.handler = event_handler;
    app.write_state = write_game_app_state;
    app.on_load = reload_game_app;
    return app;
}

}  // namespace quarn_sim
