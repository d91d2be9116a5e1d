// Opening cells, the flood fill, chording and the end-of-game boards, on
// boards set up by hand.
#include <gtest/gtest.h>

#include <vector>

#include "game/game_state.h"
#include "game_test_support.h"

namespace {

// Sets up small boards with known mines, performs one action and checks its result code, the cell
// states, the counts and the order in which cells were queued for repainting. The queue is
// normally cleared just before the action, so that it lists what the action touched and nothing
// from the setup. Refused actions are compared with a snapshot of the whole record instead. Boards
// lost through a reveal or chord get their phase set by hand before the invariants are checked.
// Cell indices are y * cols + x throughout.
void flag(game_state* gs, int32_t x, int32_t y) {
    toggle_mark(gs, x, y, 1);
}

// Two toggles take a closed cell through the flag to the question mark. The cell must start
// closed, and the last argument of 1 allows question marks.
void question(game_state* gs, int32_t x, int32_t y) {
    toggle_mark(gs, x, y, 1);
    toggle_mark(gs, x, y, 1);
}

uint8_t state_of(const game_state* gs, int32_t x, int32_t y) {
    return cell_at(gs, x, y)->state;
}
uint8_t loss_of(const game_state* gs, int32_t x, int32_t y) {
    return cell_at(gs, x, y)->loss;
}

TEST(Reveal, FloodClearsSmallBoardAndFlagsTheMine) {
    game_state gs;
    setup_board(&gs, 3, 3, {{2, 2}});
    EXPECT_EQ(REVEAL_CLEARED, reveal_cell(&gs, 0, 0));
    // The order pins the flood: a zero opens its neighbours row by row, then the zero opened last
    // is continued first. Cell 0 opens 1, 3 and 4; zero 3 opens 6 and 7; then zero 1 opens 2 and
    // 5. Cell 8 is the mine, flagged once the board is cleared.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 3, 4, 6, 7, 2, 5, 8}), dirty_indices(&gs));
    EXPECT_EQ(1, gs.flags);
    EXPECT_EQ(CELL_FLAG, state_of(&gs, 2, 2));
    EXPECT_EQ(0, gs.safe_left);
    EXPECT_TRUE(invariants_hold(&gs));
}

TEST(Reveal, FloodOpensQuestionMarksButNotFlags) {
    game_state gs;
    setup_board(&gs, 4, 4, {{3, 3}});
    question(&gs, 1, 1);
    flag(&gs, 2, 0);
    clear_dirty(&gs);
    EXPECT_EQ(REVEAL_OPENED, reveal_cell(&gs, 0, 0));
    // Zero 5 is continued before 4 and 1 and opens 6, 8, 9 and 10; then 9 opens 12, 13 and 14, and
    // 6 opens 3, 7 and 11. Cell 2 is missing because it is flagged, cell 15 because it is the
    // mine.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 4, 5, 6, 8, 9, 10, 12, 13, 14, 3, 7, 11}),
              dirty_indices(&gs));
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 1, 1));
    EXPECT_EQ(CELL_FLAG, state_of(&gs, 2, 0));
    EXPECT_EQ(CELL_CLOSED, state_of(&gs, 3, 3));
    // The flagged safe cell (2, 0) is still to be opened, which is why the result is REVEAL_OPENED
    // and not REVEAL_CLEARED.
    EXPECT_EQ(1, gs.safe_left);
    EXPECT_EQ(1, gs.flags);
    EXPECT_TRUE(invariants_hold(&gs));
}

TEST(Reveal, FloodOverAFullSizeBoard) {
    game_state gs;
    setup_board(&gs, 32, 32, {{31, 31}});
    // Both coordinates repeat every 31 calls, so 31 different cells are hit. 200 is 6 * 31 + 14:
    // 14 cells get seven calls, or 14 toggles, and 17 get six, or 12 toggles. In a cycle of
    // closed, flag and question these end as question and closed, so no flag is left to stop the
    // flood. The mine at (31, 31) is never hit.
    for (int32_t i = 0; i < 200; ++i) question(&gs, (i * 7) % 31, (i * 13) % 31);
    clear_dirty(&gs);
    EXPECT_EQ(REVEAL_CLEARED, reveal_cell(&gs, 0, 0));
    // The list is filled to its last slot, which works out only if each cell is queued once.
    EXPECT_EQ(MAX_CELLS, gs.dirty_count);
    EXPECT_EQ(MAX_CELLS - 1, gs.dirty_list[MAX_CELLS - 1]);  // the flag comes last
    EXPECT_EQ(0, gs.dirty_list[0]);
    EXPECT_TRUE(invariants_hold(&gs));
}

struct reveal_refusal {
    const char* what;
    int32_t x, y;
};

class RevealRefused : public ::testing::TestWithParam<reveal_refusal> {};

TEST_P(RevealRefused, ChangesNothing) {
    game_state gs;
    setup_board(&gs, 4, 3, {{0, 0}, {3, 2}});
    // The flags go in before the reveal: (2, 0) is a zero, and its flood would otherwise open (1,
    // 1).
    flag(&gs, 1, 1);
    flag(&gs, 0, 0);
    reveal_cell(&gs, 2, 0);
    clear_dirty(&gs);
    const snapshot before(&gs);
    EXPECT_EQ(REVEAL_NOTHING, reveal_cell(&gs, GetParam().x, GetParam().y));
    EXPECT_TRUE(before.same_as(&gs));
}

// (4, 0) works out to index 4, the closed safe cell (0, 1), so a check of the index alone would
// let it through. (0, 3) gives 12, one past the last cell of this board.
INSTANTIATE_TEST_SUITE_P(
    Cells, RevealRefused,
    ::testing::Values(reveal_refusal{"flagged safe", 1, 1}, reveal_refusal{"flagged mine", 0, 0},
                      reveal_refusal{"open", 2, 0}, reveal_refusal{"left of board", -1, 0},
                      reveal_refusal{"below board", 0, 3}, reveal_refusal{"right of board", 4, 0}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so the
        // spaces are replaced.
        std::string s = info.param.what;
        for (char& c : s) c = c == ' ' ? '_' : c;
        return s;
    });

TEST(Reveal, QuestionCellOpensLikeClosed) {
    game_state gs;
    setup_board(&gs, 4, 3, {{0, 0}, {3, 2}});
    question(&gs, 1, 0);
    clear_dirty(&gs);
    EXPECT_EQ(REVEAL_OPENED, reveal_cell(&gs, 1, 0));
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 1, 0));
    // Cell 1 touches the mine at (0, 0), so its number is 1 and nothing floods from it.
    EXPECT_EQ((std::vector<int32_t>{1}), dirty_indices(&gs));
    EXPECT_TRUE(invariants_hold(&gs));
}

TEST(Reveal, FirstRevealPlacesMinesOnlyWhenOnTheBoard) {
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, 9, 9, 10, 0);
    clear_dirty(&gs);
    // One column too far right: the refusal must come before the mines are placed, or a stray call
    // would use up the first reveal.
    EXPECT_EQ(REVEAL_NOTHING, reveal_cell(&gs, 9, 4));
    EXPECT_EQ(0, gs.mines_placed);
    EXPECT_EQ(REVEAL_OPENED, reveal_cell(&gs, 4, 4));
    EXPECT_EQ(1, gs.mines_placed);
    EXPECT_EQ(0xBA52F52Cu, gs.rng_state);
    // A zero here means that the neighbours of the first cell hold no mines either.
    EXPECT_EQ(0, cell_at(&gs, 4, 4)->adjacent);
    EXPECT_TRUE(invariants_hold(&gs));
    // A second reveal does not place again.
    EXPECT_EQ(REVEAL_OPENED, reveal_cell(&gs, 0, 0));
    EXPECT_EQ(0xBA52F52Cu, gs.rng_state);
}

TEST(Loss, MarksKeptShownOrOpenedAsWrong) {
    game_state gs;
    setup_board(&gs, 4, 2, {{0, 0}, {1, 0}, {2, 0}});
    flag(&gs, 0, 0);
    question(&gs, 1, 0);
    flag(&gs, 3, 0);
    question(&gs, 3, 1);
    open_cell(&gs, 4);  // (0, 1): an open safe cell stays as it is
    clear_dirty(&gs);
    const int32_t safe_before = gs.safe_left;
    ASSERT_EQ(2, gs.flags);

    EXPECT_EQ(REVEAL_BOOM, reveal_cell(&gs, 2, 0));
    EXPECT_EQ(CELL_FLAG, state_of(&gs, 0, 0));
    EXPECT_EQ(LOSS_NONE, loss_of(&gs, 0, 0));
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 1, 0));
    EXPECT_EQ(LOSS_NONE, loss_of(&gs, 1, 0));
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 2, 0));
    EXPECT_EQ(LOSS_EXPLODED, loss_of(&gs, 2, 0));
    // A flag on a safe cell is opened and marked as wrong, and it leaves the flag count: 2 becomes
    // 1, and 3 mines less 1 flag give the 2 left below.
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 3, 0));
    EXPECT_EQ(LOSS_WRONG_FLAG, loss_of(&gs, 3, 0));
    EXPECT_EQ(CELL_QUESTION, state_of(&gs, 3, 1));
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 0, 1));
    EXPECT_EQ(CELL_CLOSED, state_of(&gs, 1, 1));
    EXPECT_EQ(CELL_CLOSED, state_of(&gs, 2, 1));
    EXPECT_EQ(1, gs.flags);
    // The wrongly flagged cell is now open, yet it does not count as a safe cell the player
    // opened.
    EXPECT_EQ(safe_before, gs.safe_left);
    EXPECT_EQ(2, mines_left(&gs));
    EXPECT_EQ(all_indices(8), dirty_indices(&gs));
    gs.phase = PHASE_LOST;
    EXPECT_TRUE(invariants_hold(&gs));
}

TEST(Loss, ExplodedCellOffTheBoardMarksNone) {
    game_state gs;
    setup_board(&gs, 3, 2, {{1, 1}});
    toggle_mark(&gs, 0, 0, 0);
    open_cell(&gs, 2);
    // (5, 5) is outside the 3 x 2 board, so no cell may be marked as exploded, while the mine and
    // the wrong flag are still shown.
    show_loss_board(&gs, 5, 5);
    for (int32_t i = 0; i < 6; ++i) EXPECT_NE(LOSS_EXPLODED, gs.cells[i].loss) << i;
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 1, 1));
    EXPECT_EQ(LOSS_WRONG_FLAG, loss_of(&gs, 0, 0));
    // The queue was not cleared after the setup, so cells already waiting must not be listed
    // twice.
    EXPECT_EQ(all_indices(6), dirty_indices(&gs));
    EXPECT_EQ(1, gs.cells[2].dirty);
}

TEST(Win, FlagAllMinesFlagsOnlyUnflaggedMinesInIndexOrder) {
    game_state gs;
    setup_board(&gs, 4, 3, {{3, 0}, {0, 1}, {2, 2}, {1, 2}});
    flag(&gs, 0, 1);
    question(&gs, 2, 2);
    clear_dirty(&gs);
    flag_all_mines(&gs);
    EXPECT_EQ(4, gs.flags);
    // The mines are given out of order as cells 3, 4, 10 and 9. Cell 4 already has its flag and is
    // not queued again; the question mark on 10 becomes a flag.
    EXPECT_EQ((std::vector<int32_t>{3, 9, 10}), dirty_indices(&gs));
    for (const cell_xy& m : std::vector<cell_xy>{{3, 0}, {0, 1}, {2, 2}, {1, 2}}) {
        EXPECT_EQ(CELL_FLAG, state_of(&gs, m.first, m.second));
    }
}

TEST(Neighbours, FlaggedCountStaysInsideTheBoard) {
    game_state gs;
    setup_board(&gs, 3, 3, {{0, 0}});
    for (int32_t i = 0; i < 9; ++i) {
        if (i != 4) flag(&gs, i % 3, i / 3);
    }
    question(&gs, 1, 1);  // the centre itself never counts
    EXPECT_EQ(8, count_flagged_neighbours(&gs, 1, 1));
    // The corner is flagged itself but does not count. Its neighbours on the board are (1, 0), (0,
    // 1) and the unflagged centre, which gives 2.
    EXPECT_EQ(2, count_flagged_neighbours(&gs, 0, 0));
    EXPECT_EQ(4, count_flagged_neighbours(&gs, 1, 0));
    EXPECT_EQ(2, count_flagged_neighbours(&gs, 2, 2));
}

// 5 x 2, mines at (0, 0) and (4, 0); the number at (1, 1) is open:
//   M 1 0 1 M
//   1 1 0 1 1
struct chord_case {
    const char* what;
    std::vector<cell_xy> flags;
    // Opened one by one before the flags are set, in addition to (1, 1).
    std::vector<cell_xy> opened;
    // With REVEAL_NOTHING the test ends after the snapshot comparison, and the fields below are
    // not looked at.
    int32_t result;
    std::vector<int32_t> dirty;  // after the chord
    cell_xy exploded;            // (-1, -1) for none
    std::vector<cell_xy> still_closed;
};

class Chord : public ::testing::TestWithParam<chord_case> {};

TEST_P(Chord, OpensOrExplodesInNeighbourOrder) {
    const chord_case& c = GetParam();
    game_state gs;
    setup_board(&gs, 5, 2, {{0, 0}, {4, 0}});
    // Index 6 is (1, 1). open_cell() is given this one cell, so its neighbours stay closed for the
    // chord.
    open_cell(&gs, 6);
    for (const cell_xy& o : c.opened) open_cell(&gs, o.second * 5 + o.first);
    for (const cell_xy& f : c.flags) flag(&gs, f.first, f.second);
    clear_dirty(&gs);
    const snapshot before(&gs);

    EXPECT_EQ(c.result, chord_cell(&gs, 1, 1));
    if (c.result == REVEAL_NOTHING) {
        EXPECT_TRUE(before.same_as(&gs));
        return;
    }
    EXPECT_EQ(c.dirty, dirty_indices(&gs));
    for (int32_t i = 0; i < 10; ++i) {
        if (c.exploded == cell_xy{i % 5, i / 5}) {
            EXPECT_EQ(LOSS_EXPLODED, gs.cells[i].loss) << i;
        } else {
            EXPECT_NE(LOSS_EXPLODED, gs.cells[i].loss) << i;
        }
    }
    for (const cell_xy& s : c.still_closed) {
        EXPECT_EQ(CELL_CLOSED, state_of(&gs, s.first, s.second)) << s.first << "," << s.second;
    }
    if (c.result == REVEAL_BOOM) gs.phase = PHASE_LOST;
    EXPECT_TRUE(invariants_hold(&gs));
}

// In "correct" the chord skips the flag, opens 1, floods from 2 to 3, 7 and 8, then opens 5; cell
// 9 stays closed. With 9 opened beforehand the board is cleared and mine 4 is flagged last. In
// both wrong cases the mine at (0, 0) is the first neighbour, so it explodes before a safe cell is
// opened.
INSTANTIATE_TEST_SUITE_P(
    Flags, Chord,
    ::testing::Values(
        chord_case{"correct", {{0, 0}}, {}, REVEAL_OPENED, {1, 2, 3, 7, 8, 5}, {-1, -1}, {{4, 1}}},
        chord_case{"correct_and_last",
                   {{0, 0}},
                   {{4, 1}},
                   REVEAL_CLEARED,
                   {1, 2, 3, 7, 8, 5, 4},
                   {-1, -1},
                   {}},
        chord_case{"missing", {}, {}, REVEAL_NOTHING, {}, {-1, -1}, {}},
        chord_case{"one_too_many", {{0, 0}, {0, 1}}, {}, REVEAL_NOTHING, {}, {-1, -1}, {}},
        chord_case{"wrong_below",
                   {{0, 1}},
                   {},
                   REVEAL_BOOM,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                   {0, 0},
                   {{1, 0}, {2, 0}, {2, 1}}},
        chord_case{"wrong_beside",
                   {{1, 0}},
                   {},
                   REVEAL_BOOM,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                   {0, 0},
                   {{0, 1}, {2, 0}, {2, 1}}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Chord, WrongFlagOnTheFirstNeighbourExplodesTheUncoveredMine) {
    game_state gs;
    setup_board(&gs, 3, 3, {{0, 0}});
    open_cell(&gs, 4);
    flag(&gs, 2, 2);
    clear_dirty(&gs);
    EXPECT_EQ(REVEAL_BOOM, chord_cell(&gs, 1, 1));
    EXPECT_EQ(LOSS_EXPLODED, loss_of(&gs, 0, 0));
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 0, 0));
    EXPECT_EQ(LOSS_WRONG_FLAG, loss_of(&gs, 2, 2));
    EXPECT_EQ(CELL_OPEN, state_of(&gs, 2, 2));
    EXPECT_EQ(0, gs.flags);
    // The mine is the first neighbour visited, so the chord ends before it opens any of the safe
    // ones.
    for (int32_t i : {1, 2, 3, 5, 6, 7}) EXPECT_EQ(CELL_CLOSED, gs.cells[i].state) << i;
    EXPECT_EQ(all_indices(9), dirty_indices(&gs));
}

TEST(Chord, SafeNeighboursOpenBeforeTheMineExplodes) {
    // Mine at (2, 2), wrong flag at (0, 0): (1, 0) floods most of the board,
    // later neighbours are passed over as open, then (2, 2) explodes.
    game_state gs;
    setup_board(&gs, 3, 3, {{2, 2}});
    open_cell(&gs, 4);
    flag(&gs, 0, 0);
    clear_dirty(&gs);
    // The flagged safe cell keeps safe_left at 1 through the flood, so the board does not count as
    // cleared before the chord reaches the mine.
    EXPECT_EQ(REVEAL_BOOM, chord_cell(&gs, 1, 1));
    EXPECT_EQ(LOSS_EXPLODED, loss_of(&gs, 2, 2));
    EXPECT_EQ(LOSS_WRONG_FLAG, loss_of(&gs, 0, 0));
    EXPECT_EQ(0, gs.flags);
    EXPECT_EQ(1, gs.safe_left);  // the wrongly flagged cell; the loss board keeps it
    for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(CELL_OPEN, gs.cells[i].state) << i;
    EXPECT_EQ(all_indices(9), dirty_indices(&gs));
}

TEST(Chord, RefusesWhatIsNotASatisfiedOpenNumber) {
    game_state gs;
    setup_board(&gs, 5, 2, {{0, 0}, {4, 0}});
    reveal_cell(&gs, 2, 0);  // opens the zeros and the numbers around them
    flag(&gs, 0, 0);
    clear_dirty(&gs);
    const snapshot before(&gs);
    EXPECT_EQ(REVEAL_NOTHING, chord_cell(&gs, 2, 0));   // open, adjacent 0
    EXPECT_EQ(REVEAL_NOTHING, chord_cell(&gs, 0, 1));   // closed number
    EXPECT_EQ(REVEAL_NOTHING, chord_cell(&gs, 0, 0));   // flagged mine
    EXPECT_EQ(REVEAL_NOTHING, chord_cell(&gs, -1, 1));  // off the board
    EXPECT_EQ(REVEAL_NOTHING, chord_cell(&gs, 5, 1));
    EXPECT_TRUE(before.same_as(&gs));

    // Before the mines are placed nothing counts as a number.
    reset_game_state(&gs);
    make_board(&gs, 5, 2, 2, 9);
    // Written straight into the record: one flag beside an open 1 would satisfy the chord, so the
    // unplaced mines are the reason left to refuse it.
    gs.cells[6].state = CELL_OPEN;
    gs.cells[6].adjacent = 1;
    flag(&gs, 0, 0);
    const snapshot fresh(&gs);
    EXPECT_EQ(REVEAL_NOTHING, chord_cell(&gs, 1, 1));
    EXPECT_TRUE(fresh.same_as(&gs));
}

}  // namespace
