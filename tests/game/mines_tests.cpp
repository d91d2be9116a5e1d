// Mine placement: the generator, the exclusion around the first cell and the
// neighbour counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/game_state.h"
#include "game_test_support.h"

namespace {

std::vector<int32_t> mined_indices(const game_state* gs) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < gs->cols * gs->rows; ++i) {
        if (gs->cells[i].mine) out.push_back(i);
    }
    return out;
}

TEST(Generator, SequenceFromDefaultSeed) {
    const uint32_t expected[] = {0x587DA5A0u, 0x75F3AB44u, 0x13FE4A29u};
    uint32_t s = DEFAULT_SEED;
    for (uint32_t want : expected) {
        s = xorshift32(s);
        EXPECT_EQ(want, s);
    }
}

TEST(Generator, RightShiftFillsWithZeros) {
    // An arithmetic shift would drag the top bit along: 0xFFFFC000 instead.
    EXPECT_EQ(0x80084000u, xorshift32(0x80000000u));
}

TEST(Placement, BeginnerFromDefaultSeedAtCentre) {
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, 9, 9, 10, 0);
    ASSERT_EQ(DEFAULT_SEED, gs.rng_state);
    place_mines(&gs, 4, 4);

    EXPECT_EQ((std::vector<int32_t>{5, 6, 11, 27, 33, 56, 60, 63, 65, 73}), mined_indices(&gs));
    EXPECT_EQ(0xBA52F52Cu, gs.rng_state);
    EXPECT_EQ(1, gs.mines_placed);
    const std::vector<std::string> board = {
        "01111MM10", "01M112210", "121101110", "M10001M10", "110001110",
        "011101110", "13M201M10", "M4M201110", "2M2100000",
    };
    EXPECT_EQ(board, count_rows(&gs));
}

// With one mine the first draw picks candidate (s mod count), so where the
// mine lands tells both which cells were left out and how many remained.
struct one_mine_case {
    const char* name;
    int32_t cols, rows, fx, fy;
    uint32_t seed;
    std::vector<int32_t> excluded;
};

class OneMine : public ::testing::TestWithParam<one_mine_case> {};

TEST_P(OneMine, LandsOnTheDrawnCandidate) {
    const one_mine_case& c = GetParam();
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, c.cols, c.rows, 1, static_cast<int32_t>(c.seed));
    place_mines(&gs, c.fx, c.fy);

    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < c.cols * c.rows; ++i) {
        if (std::find(c.excluded.begin(), c.excluded.end(), i) == c.excluded.end()) {
            candidates.push_back(i);
        }
    }
    const uint32_t s = xorshift32(c.seed);
    const int32_t want = candidates[s % candidates.size()];
    EXPECT_EQ(std::vector<int32_t>{want}, mined_indices(&gs));
    EXPECT_EQ(s, gs.rng_state);
}

INSTANTIATE_TEST_SUITE_P(
    Exclusion, OneMine,
    ::testing::Values(
        // Beginner centre: 72 candidates.
        one_mine_case{
            "beginner_centre", 9, 9, 4, 4, 0x1234567u, {30, 31, 32, 39, 40, 41, 48, 49, 50}},
        one_mine_case{"beginner_centre_other_seed",
                      9,
                      9,
                      4,
                      4,
                      0xDEADBEEFu,
                      {30, 31, 32, 39, 40, 41, 48, 49, 50}},
        // Corners: 4 cells out, 77 candidates.
        one_mine_case{"top_left", 9, 9, 0, 0, 0x1234567u, {0, 1, 9, 10}},
        one_mine_case{"top_left_other_seed", 9, 9, 0, 0, 77u, {0, 1, 9, 10}},
        one_mine_case{"bottom_right", 9, 9, 8, 8, 0x0BADF00Du, {70, 71, 79, 80}},
        one_mine_case{"top_right", 9, 9, 8, 0, 12345u, {7, 8, 16, 17}},
        // Edge: 6 cells out.
        one_mine_case{"top_edge", 9, 9, 4, 0, 0x1234567u, {3, 4, 5, 12, 13, 14}},
        one_mine_case{"left_edge", 9, 9, 0, 5, 99u, {36, 37, 45, 46, 54, 55}},
        // A wide board: the stride is the board's own width.
        one_mine_case{"wide_board_corner", 30, 16, 29, 15, 4242u, {448, 449, 478, 479}},
        // 4 x 3 has room (1 < n - 8): 3 candidates left.
        one_mine_case{"room_for_one_4x3", 4, 3, 1, 1, 0x1234567u, {0, 1, 2, 4, 5, 6, 8, 9, 10}},
        // 3 x 3 has no room (1 = n - 8): only the first cell is out.
        one_mine_case{"no_room_3x3_corner", 3, 3, 0, 0, 0x1234567u, {0}},
        one_mine_case{"no_room_3x3_centre", 3, 3, 1, 1, 7u, {4}},
        // Under nine cells n - 8 is negative, so mines < n - 8 is false as a
        // signed comparison: only the first cell is out, not the whole board.
        one_mine_case{"under_nine_2x2", 2, 2, 0, 0, 0x1234567u, {0}},
        one_mine_case{"under_nine_3x2", 3, 2, 1, 0, 31u, {1}},
        one_mine_case{"under_nine_2x3", 2, 3, 1, 2, 0xC0FFEEu, {5}}),
    case_name());

TEST(Placement, CentreBlockKeptFreeUpToNMinusNine) {
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, 5, 5, 16, 3);
    place_mines(&gs, 2, 2);
    const std::vector<std::string> board = {"MMMMM", "M535M", "M303M", "M535M", "MMMMM"};
    EXPECT_EQ(board, count_rows(&gs));
}

TEST(Placement, OnlyFirstCellKeptFreeFromNMinusEight) {
    for (int32_t seed = 1; seed <= 20; ++seed) {
        game_state gs;
        reset_game_state(&gs);
        make_board(&gs, 5, 5, 17, seed);
        place_mines(&gs, 2, 2);
        EXPECT_EQ(17u, mined_indices(&gs).size());
        EXPECT_EQ(0, cell_at(&gs, 2, 2)->mine);
        // 17 mines do not fit on the 16 border cells: a neighbour is mined.
        int32_t near = 0;
        for (int32_t i : {6, 7, 8, 11, 13, 16, 17, 18}) near += gs.cells[i].mine;
        EXPECT_GE(near, 1) << "seed " << seed;
        EXPECT_TRUE(invariants_hold(&gs));
    }
}

TEST(Placement, CornerBlockAtNMinusNineAgainstNMinusEight) {
    // 4 x 4, first cell (0, 0): 7 mines (n - 9) spare its three neighbours,
    // 8 mines (n - 8) may fall on them.
    int32_t neighbour_mined_at_8 = 0;
    for (int32_t seed = 1; seed <= 40; ++seed) {
        for (int32_t mines : {7, 8}) {
            game_state gs;
            reset_game_state(&gs);
            make_board(&gs, 4, 4, mines, seed);
            place_mines(&gs, 0, 0);
            EXPECT_EQ(static_cast<size_t>(mines), mined_indices(&gs).size());
            EXPECT_EQ(0, gs.cells[0].mine);
            const int32_t near = gs.cells[1].mine + gs.cells[4].mine + gs.cells[5].mine;
            if (mines == 7) {
                EXPECT_EQ(0, near) << "seed " << seed;
            } else {
                neighbour_mined_at_8 += near;
            }
        }
    }
    EXPECT_GT(neighbour_mined_at_8, 0);
}

TEST(Placement, FullBoardAroundTheFirstCell) {
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, 3, 3, 8, 0);
    place_mines(&gs, 1, 1);
    EXPECT_EQ((std::vector<std::string>{"MMM", "M8M", "MMM"}), count_rows(&gs));
}

TEST(Placement, MarksSetBeforehandStayAndNothingTurnsDirty) {
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, 9, 9, 10, 0);
    clear_dirty(&gs);
    toggle_mark(&gs, 5, 0, 1);                             // gets a mine
    toggle_mark(&gs, 0, 0, 1);                             // stays safe
    toggle_mark(&gs, 2, 1, 1), toggle_mark(&gs, 2, 1, 1);  // "?" on a mine
    clear_dirty(&gs);
    place_mines(&gs, 4, 4);
    EXPECT_EQ(CELL_FLAG, cell_at(&gs, 5, 0)->state);
    EXPECT_EQ(1, cell_at(&gs, 5, 0)->mine);
    EXPECT_EQ(CELL_FLAG, cell_at(&gs, 0, 0)->state);
    EXPECT_EQ(CELL_QUESTION, cell_at(&gs, 2, 1)->state);
    EXPECT_EQ(1, cell_at(&gs, 2, 1)->mine);
    EXPECT_EQ(2, gs.flags);
    EXPECT_EQ(0, gs.dirty_count);
    EXPECT_TRUE(invariants_hold(&gs));
}

}  // namespace
