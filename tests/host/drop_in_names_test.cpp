// The drop-in finds the game's functions in the reader's binary by their
// mangled names: they must still name these functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "drop_in.h"
#include "game/game_state.h"
#include "render/layout.h"
#include "ui/texts.h"

namespace {

TEST(DropIn, NamesItLooksUpAreTheGamesOwn) {
    namespace d = quarn_sim::drop_in;
    struct {
        const char* name;
        const void* address;
    } cases[] = {
        {d::game_symbol, &g_game},
        {d::key_test_symbol, &key_test},
        {d::clock_armed_symbol, &clock_armed},
        {d::layout_symbol, reinterpret_cast<const void*>(&get_layout)},
        {d::language_symbol, reinterpret_cast<const void*>(&get_language)},
        {d::elapsed_symbol, reinterpret_cast<const void*>(&elapsed_seconds)},
        {d::reset_symbol, reinterpret_cast<const void*>(&reset_to_load_state)},
    };
    for (auto& c : cases) EXPECT_EQ(dlsym(RTLD_DEFAULT, c.name), c.address) << c.name;
}

}  // namespace
