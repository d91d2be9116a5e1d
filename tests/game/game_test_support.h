// Hand-made boards and the record's invariants, shared by the game tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state.h"

using cell_xy = std::pair<int32_t, int32_t>;

// A board with mines at the given cells and counts filled in, as if placed,
// with nothing waiting for a repaint. The rest of the record is reset.
void setup_board(game_state* gs, int32_t cols, int32_t rows, const std::vector<cell_xy>& mines);
// The same board part only; the rest of the record stays as it is.
void lay_board(game_state* gs, int32_t cols, int32_t rows, const std::vector<cell_xy>& mines);

// Neighbour counts worked out here, apart from the placement code.
int32_t mines_around(const game_state* gs, int32_t x, int32_t y);

// The dirty list as plain indices, the cell indices (x, y) name, and 0 .. n-1
// (every cell of a board of n, in order).
std::vector<int32_t> dirty_indices(const game_state* gs);
std::vector<int32_t> all_indices(int32_t n);
std::vector<int32_t> indices_of(const game_state* gs, const std::vector<cell_xy>& cells);

// One text row per board row: 'M' mine, digits the counts.
std::vector<std::string> count_rows(const game_state* gs);

// The record's invariants (check/game_check.h) as a test assertion.
::testing::AssertionResult invariants_hold(const game_state* gs);

// A copy of the whole record, to show that a command changed nothing.
struct snapshot {
    explicit snapshot(const game_state* gs) { std::memcpy(&copy, gs, sizeof copy); }
    bool same_as(const game_state* gs) const { return std::memcmp(&copy, gs, sizeof copy) == 0; }
    game_state copy;
};

// Names a parameterised case by its `name` field: short, and the same in
// every build.
struct case_name {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};
