// The game's state line. It reads the game through pointers, so quarn-sim
// fills them with the game it links and the drop-in libinkview.so with what
// it finds in the reader's binary.
#pragma once

#include <cstdint>
#include <string>

struct game_state;
struct screen_layout;

namespace quarn_sim {

struct game_sources {
    const game_state* game = nullptr;
    const int32_t* key_test = nullptr;
    const int32_t* clock_armed = nullptr;
    screen_layout* (*layout)() = nullptr;
    int32_t (*language)() = nullptr;
    int32_t (*elapsed)(const game_state*, int32_t now) = nullptr;
};

// Appends the fields after "event":"state", each starting with a comma.
void write_game_state(const game_sources& src, std::string& out);

}  // namespace quarn_sim
