// The record, the difficulties, new boards, the small queries and the dirty
// list.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game_test_support.h"

namespace {

TEST(Record, StartUpWithoutSettingsIsBeginner) {
    game_state gs;
    // A non-zero pattern makes a field that reset_game_state leaves alone show up; zeroed memory
    // could hide it behind an expected 0.
    std::memset(&gs, 0x5A, sizeof gs);  // whatever the memory held before
    reset_game_state(&gs);
    EXPECT_EQ(1, gs.question);
    EXPECT_EQ(1, gs.timer);
    EXPECT_EQ(BAR_MENU, gs.bar_selection);
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        EXPECT_EQ(0, gs.best[d]);
        EXPECT_EQ(0, gs.played[d]);
        EXPECT_EQ(0, gs.won[d]);
    }
    EXPECT_EQ(REDRAW_ALL, new_game(&gs, 1700000000));
    EXPECT_EQ(9, gs.cols);
    EXPECT_EQ(9, gs.rows);
    EXPECT_EQ(10, gs.mines);
    // 81 cells less 10 mines. The count is right from the start, although mines_placed shows that
    // no mine has been laid yet.
    EXPECT_EQ(71, gs.safe_left);
    EXPECT_EQ(0, gs.mines_placed);
    EXPECT_EQ(PHASE_READY, gs.phase);
    EXPECT_EQ(4, gs.cursor_x);
    EXPECT_EQ(4, gs.cursor_y);
    EXPECT_EQ(4, gs.prev_x);
    EXPECT_EQ(4, gs.prev_y);
    EXPECT_EQ(all_indices(81), dirty_indices(&gs));
    EXPECT_EQ(1700000000u, gs.rng_state);
    EXPECT_EQ(-1, selected_button(&gs));  // the board has the focus
    EXPECT_TRUE(invariants_hold(&gs));
}

TEST(Record, DifficultyTable) {
    struct row {
        const char* ru;
        const char* en;
        int32_t cols, rows, mines;
    };
    // The position in this table is the difficulty number that set_difficulty takes and that
    // indexes best, played and won. Columns come before rows, so Expert is 30 wide and 16 high.
    const row want[DIFFICULTY_COUNT] = {
        {"Новичок", "Beginner", 9, 9, 10},
        {"Любитель", "Intermediate", 16, 16, 40},
        {"Профи", "Expert", 30, 16, 99},
        {"Огромное", "Huge", 24, 32, 160},
    };
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        EXPECT_STREQ(want[d].ru, difficulty_table[d].name_ru);
        EXPECT_STREQ(want[d].en, difficulty_table[d].name_en);
        EXPECT_EQ(want[d].cols, difficulty_table[d].cols);
        EXPECT_EQ(want[d].rows, difficulty_table[d].rows);
        EXPECT_EQ(want[d].mines, difficulty_table[d].mines);
    }
}

// The first five members are the case's name and the arguments for make_board; the want_ members
// are what the record must hold afterwards.
struct make_case {
    const char* name;
    int32_t cols, rows, mines, seed;
    int32_t want_cols, want_rows, want_mines;
    uint32_t want_rng;
};

class MakeBoard : public ::testing::TestWithParam<make_case> {};

TEST_P(MakeBoard, ClampsSizeAndMinesAndSeeds) {
    const make_case& c = GetParam();
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, c.cols, c.rows, c.mines, c.seed);
    EXPECT_EQ(c.want_cols, gs.cols);
    EXPECT_EQ(c.want_rows, gs.rows);
    EXPECT_EQ(c.want_mines, gs.mines);
    // Computed from the clamped values, not the requested ones: 3 x 3 with 50 mines asked for
    // gives 9 - 8 = 1.
    EXPECT_EQ(c.want_cols * c.want_rows - c.want_mines, gs.safe_left);
    EXPECT_EQ(c.want_rng, gs.rng_state);
    EXPECT_EQ(0, gs.flags);
    EXPECT_EQ(0, gs.mines_placed);
    EXPECT_EQ(all_indices(c.want_cols * c.want_rows), dirty_indices(&gs));
    EXPECT_TRUE(invariants_hold(&gs));
}

// Each side is clamped to 2..32 and the mines to 1..cols * rows - 1, so there is at least one mine
// and one safe cell: the extremes become 2 x 32 with 63 mines. The seed keeps its bits as
// unsigned, -1 giving 0xFFFFFFFF, except that 0 is replaced by 0x1234567.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MakeBoard,
    ::testing::Values(make_case{"narrow_tall_no_mines", 1, 40, 0, 0, 2, 32, 1, 0x1234567u},
                      make_case{"more_mines_than_room", 3, 3, 50, 5, 3, 3, 8, 5u},
                      make_case{"smallest_full", 2, 2, 3, 7, 2, 2, 3, 7u},
                      make_case{"largest_full", 32, 32, 1023, 1, 32, 32, 1023, 1u},
                      make_case{"wide_negative_mines_and_seed", 33, 2, -5, -1, 32, 2, 1,
                                0xFFFFFFFFu},
                      make_case{"int32_extremes", INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 2, 32,
                                63, 0x80000000u},
                      make_case{"expert", 30, 16, 99, 1700000000, 30, 16, 99, 1700000000u}),
    case_name());

// A large board is played on first, so that leftovers beyond the small board's 81 cells would be
// there to find.
TEST(Record, NewBoardClearsTheOldBoardEntirely) {
    game_state gs;
    reset_game_state(&gs);
    ASSERT_EQ(REDRAW_ALL, set_difficulty(&gs, 3, 5));
    gs.cursor_x = 10;
    gs.cursor_y = 20;
    open_at_cursor(&gs, 5);
    mark_at_cursor(&gs);
    // The last cell of the 24 x 32 board, index 31 * 24 + 23 = 767, far outside what a 9 x 9 board
    // uses.
    toggle_mark(&gs, 23, 31, 1);
    ASSERT_EQ(REDRAW_ALL, set_difficulty(&gs, 0, 6));
    // Nothing of the 24 x 32 board survives past the 9 x 9 one.
    EXPECT_TRUE(invariants_hold(&gs));
    for (int32_t i = 0; i < 81; ++i) {
        EXPECT_EQ(0, gs.cells[i].mine + gs.cells[i].state + gs.cells[i].adjacent);
    }
}

TEST(Record, MakeBoardSetsTheWholeBoardPartAndNothingElse) {
    game_state gs;
    // Every byte starts as 0xA5, so both a field that make_board misses and one it should not
    // touch can be told apart. The copy is made with memcpy, which takes padding along for the
    // memcmp at the end.
    std::memset(&gs, 0xA5, sizeof gs);
    game_state before;
    std::memcpy(&before, &gs, sizeof gs);
    make_board(&gs, 3, 2, 1, 9);
    EXPECT_EQ(1, gs.mines);
    EXPECT_EQ(0, gs.mines_placed);
    EXPECT_EQ(0, gs.flags);
    EXPECT_EQ(5, gs.safe_left);
    EXPECT_EQ(9u, gs.rng_state);
    EXPECT_EQ(all_indices(6), dirty_indices(&gs));
    // Runs over the whole array, not just the six cells of the 3 x 2 board: cells, list entries
    // and flood stack past the board must be cleared too.
    for (int32_t i = 0; i < MAX_CELLS; ++i) {
        const board_cell& c = gs.cells[i];
        EXPECT_EQ(0, c.mine + c.state + c.adjacent + c.loss) << i;
        EXPECT_EQ(i < 6 ? 1 : 0, c.dirty) << i;
        if (i >= 6) {
            EXPECT_EQ(0, gs.dirty_list[i]) << i;
        }
        EXPECT_EQ(0, gs.flood_stack[i]) << i;
    }
    // From phase on, the record is as it was.
    const size_t from = offsetof(game_state, phase);
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const char*>(&before) + from,
                             reinterpret_cast<const char*>(&gs) + from, sizeof gs - from));
}

TEST(Record, NewGameCentresTheCursorPerDifficulty) {
    // Half the columns and half the rows, rounded down: 9 x 9 gives (4, 4) and 30 x 16 gives (15,
    // 8).
    const cell_xy centre[DIFFICULTY_COUNT] = {{4, 4}, {8, 8}, {15, 8}, {12, 16}};
    game_state gs;
    reset_game_state(&gs);
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        // (0, 1) is the centre of none of the boards, so a cursor or previous position left as it
        // was would fail below.
        gs.cursor_x = gs.prev_x = 0;
        gs.cursor_y = gs.prev_y = 1;
        EXPECT_EQ(REDRAW_ALL, set_difficulty(&gs, d, 100 + d));
        EXPECT_EQ(d, gs.difficulty);
        EXPECT_EQ(difficulty_table[d].mines, gs.mines);
        EXPECT_EQ(centre[d], (cell_xy{gs.cursor_x, gs.cursor_y}));
        EXPECT_EQ(centre[d], (cell_xy{gs.prev_x, gs.prev_y}));
        EXPECT_EQ(static_cast<uint32_t>(100 + d), gs.rng_state);
    }
}

TEST(Record, NewGameKeepsOptionsRecordsAndSelection) {
    game_state gs;
    reset_game_state(&gs);
    // The values differ from one another and from the start-up defaults, so a reset or a mix-up
    // between the arrays would show.
    gs.difficulty = 2;
    gs.question = 0;
    gs.timer = 5;
    gs.bar_focus = 1;
    gs.bar_selection = BAR_EXIT;
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        gs.best[d] = 10 + d;
        gs.played[d] = 20 + d;
        gs.won[d] = 30 + d;
    }
    // A finished game with a record is faked here; new_game has to wipe all four of these fields.
    gs.phase = PHASE_WON;
    gs.start_time = 11;
    gs.end_time = 12;
    gs.new_record = 1;
    EXPECT_EQ(REDRAW_ALL, new_game(&gs, 0));
    EXPECT_EQ(DEFAULT_SEED, gs.rng_state);  // a clock at 0 seeds the default
    EXPECT_EQ(2, gs.difficulty);
    EXPECT_EQ(30, gs.cols);
    EXPECT_EQ(0, gs.question);
    EXPECT_EQ(5, gs.timer);
    // Focus returns to the board but the chosen button is remembered, so selected_button gives -1
    // while bar_selection still holds BAR_EXIT.
    EXPECT_EQ(0, gs.bar_focus);
    EXPECT_EQ(-1, selected_button(&gs));
    EXPECT_EQ(BAR_EXIT, gs.bar_selection);
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        EXPECT_EQ(10 + d, gs.best[d]);
        EXPECT_EQ(20 + d, gs.played[d]);
        EXPECT_EQ(30 + d, gs.won[d]);
    }
    EXPECT_EQ(PHASE_READY, gs.phase);
    EXPECT_EQ(0, gs.start_time);
    EXPECT_EQ(0, gs.end_time);
    EXPECT_EQ(0, gs.new_record);
}

TEST(Record, SetDifficultyRefusesOutOfRange) {
    for (int32_t d : {4, -1, 100, INT32_MIN, INT32_MAX}) {
        game_state gs;
        reset_game_state(&gs);
        set_difficulty(&gs, 1, 50);
        // Moves the cursor off its centre and then empties the dirty list, so a refused call that
        // recentred the cursor or marked even one cell would differ from the snapshot.
        move_cursor(&gs, 1, 0);
        clear_dirty(&gs);
        const snapshot before(&gs);
        EXPECT_EQ(0, set_difficulty(&gs, d, 60)) << d;
        EXPECT_TRUE(before.same_as(&gs)) << d;
    }
}

TEST(Record, SetDifficultyToTheSameStartsAFreshBoard) {
    game_state gs;
    reset_game_state(&gs);
    set_difficulty(&gs, 0, 50);
    // Opening a cell starts play, so the next set_difficulty has a running game to throw away
    // rather than an untouched board.
    open_at_cursor(&gs, 50);
    ASSERT_EQ(PHASE_PLAYING, gs.phase);
    EXPECT_EQ(REDRAW_ALL, set_difficulty(&gs, 0, 51));
    EXPECT_EQ(PHASE_READY, gs.phase);
    EXPECT_EQ(0, gs.mines_placed);
    EXPECT_EQ(51u, gs.rng_state);
    EXPECT_EQ(0, gs.played[0]);  // abandoned, not counted
}

TEST(Queries, GameOverAndSelectedButtonAndMinesLeft) {
    game_state gs;
    reset_game_state(&gs);
    new_game(&gs, 1);
    // Indexed by phase, so the phases must be numbered 0 to 3 with the two finished ones last.
    const int32_t over[] = {0, 0, 1, 1};
    for (int32_t p = PHASE_READY; p <= PHASE_LOST; ++p) {
        gs.phase = p;
        EXPECT_EQ(over[p], is_game_over(&gs)) << p;
    }
    // A chosen button does not count as selected until bar_focus is set.
    gs.bar_selection = BAR_NEW_GAME;
    EXPECT_EQ(-1, selected_button(&gs));
    gs.bar_focus = 1;
    EXPECT_EQ(BAR_NEW_GAME, selected_button(&gs));

    // The loop above left the phase at PHASE_LOST.
    gs.phase = PHASE_READY;
    gs.bar_focus = 0;
    // Flags the whole top row and three cells of the second. The Beginner board has 10 mines, so
    // mines_left gives 10 - 12 = -2 instead of stopping at 0.
    for (int32_t i = 0; i < 12; ++i) toggle_mark(&gs, i % 9, i / 9, 1);
    EXPECT_EQ(12, gs.flags);
    EXPECT_EQ(-2, mines_left(&gs));
}

TEST(Queries, CellAtUsesTheBoardWidthAsStride) {
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, 30, 16, 99, 1);
    // The width must be this board's 30, giving index 59; a fixed stride of 32 would give 61.
    EXPECT_EQ(&gs.cells[1 * 30 + 29], cell_at(&gs, 29, 1));
    const game_state* cgs = &gs;
    EXPECT_EQ(&gs.cells[15 * 30 + 3], cell_at(cgs, 3, 15));
}

TEST(DirtyList, ListsEachCellOnceInOrderAndIgnoresOffBoard) {
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, 4, 3, 1, 1);
    clear_dirty(&gs);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(0, gs.cells[i].dirty);
    // On a 4 x 3 board (2, 1) is index 6, (0, 0) is 0 and (3, 2) is 11, listed in the order first
    // marked. Both coordinates need checking, not just the index: (4, 0) would otherwise pass as
    // index 4, which is cell (0, 1).
    const cell_xy marks[] = {{2, 1}, {0, 0}, {2, 1}, {-1, 0}, {0, -1},
                             {4, 0}, {0, 3}, {3, 2}, {0, 0},  {INT32_MIN, INT32_MAX}};
    for (const cell_xy& m : marks) mark_dirty(&gs, m.first, m.second);
    EXPECT_EQ((std::vector<int32_t>{6, 0, 11}), dirty_indices(&gs));
    EXPECT_TRUE(invariants_hold(&gs));
    // The cells' own dirty flags must go along with the count, since a flag left set would make
    // the later mark look like a duplicate.
    clear_dirty(&gs);
    EXPECT_EQ(0, gs.dirty_count);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(0, gs.cells[i].dirty) << i;
    mark_dirty(&gs, 2, 1);  // listed again once repainted
    EXPECT_EQ((std::vector<int32_t>{6}), dirty_indices(&gs));
}

}  // namespace
