// What the drop-in libinkview.so looks up in the reader's binary (exported
// through cmake/quarn_app_exports.list): the app's state for the state line
// and its load-time reset. C++ functions go by their mangled names.
#pragma once

namespace quarn_sim::drop_in {

constexpr char game_symbol[] = "g_game";
constexpr char key_test_symbol[] = "key_test";
constexpr char clock_armed_symbol[] = "clock_armed";
constexpr char layout_symbol[] = "_Z10get_layoutv";      // get_layout()
constexpr char language_symbol[] = "_Z12get_languagev";  // get_language()
constexpr char elapsed_symbol[] =
    "_Z15elapsed_secondsPK10game_statei";  // elapsed_seconds(const game_state*, int32_t)
constexpr char reset_symbol[] = "_Z19reset_to_load_statev";  // reset_to_load_state()

}  // namespace quarn_sim::drop_in
