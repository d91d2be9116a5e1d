#include "game_app.h"

#include "app/app_view.h"
#include "app/event_handler.h"
#include "game_state_line.h"
#include "inkview/host.h"
#include "ui/settings.h"
#include "ui/texts.h"

namespace frontend {

// The same view of the app as the drop-in reads from the reader's binary.
void write_game_state(std::string& out) {
    static quarn_view view;
    quarn_read_view(&view, sizeof view, ivhost::wall_seconds());
    event_lines::write_game_state(view, out);
}

app_entry game_app() {
    app_entry app;
    app.handler = event_handler;
    app.on_load = quarn_reset_to_load_state;
    app.write_state = write_game_state;
    return app;
}

std::string game_settings_file(const std::string& root) {
    return ivhost::host_path_under(root, SETTINGS_PATH);
}

bool game_in_english() {
    return get_language() == LANG_ENGLISH;
}

}  // namespace frontend
