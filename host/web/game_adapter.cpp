#include "game_adapter.h"

#include "app/app_view.h"
#include "game_state_line.h"
#include "inkview/host.h"

namespace web {

// The same view of the app as quarn-sim and the drop-in read.
void write_state(std::string& out) {
    static quarn_view view;
    quarn_read_view(&view, sizeof view, ivhost::wall_seconds());
    quarn_sim::write_game_state(view, out);
}

void on_load() {
    quarn_reset_to_load_state();
}

}  // namespace web
