// The open and mark commands at the cursor: phases, the clock and the
// records.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game_test_support.h"

namespace {

// What an open or mark command returns when it took effect; a refused one returns 0.
constexpr int32_t CHANGED = REDRAW_CELLS | REDRAW_HEADER;

// Writes the fields directly, without set_cursor's clamping, and makes the previous cell equal to
// the cursor. Tests that compare snapshots rely on this: one call with the old position restores
// all four fields.
void put_cursor(game_state* gs, int32_t x, int32_t y) {
    gs->cursor_x = gs->prev_x = x;
    gs->cursor_y = gs->prev_y = y;
}

// The bar must not have the focus, or the command is refused.
int32_t open_at(game_state* gs, int32_t x, int32_t y, int32_t now) {
    put_cursor(gs, x, y);
    return open_at_cursor(gs, now);
}

// 3 x 3 with its mine at (2, 2): (2, 1) opens a single number, (0, 0) then
// floods the rest and wins.
void small_board(game_state* gs, int32_t difficulty) {
    // setup_board resets the record, so the difficulty and phase go in after it, and a test that
    // presets a best time or a counter must do so after calling this function.
    setup_board(gs, 3, 3, {{2, 2}});
    gs->difficulty = difficulty;
    gs->phase = PHASE_READY;
}

// Opens every safe cell still closed through the cursor command, at `now`.
int32_t open_every_safe_cell(game_state* gs, int32_t now) {
    // The result is that of the last opening, or 0 if no safe cell was still closed.
    int32_t r = 0;
    // One opening may flood many cells and win before the scan is through, so the loop also stops
    // when the game is over.
    for (int32_t i = 0; i < gs->cols * gs->rows && !is_game_over(gs); ++i) {
        // Open cells are skipped because a command on an open number is a chord, not an opening.
        if (gs->cells[i].mine || gs->cells[i].state == CELL_OPEN) continue;
        r = open_at(gs, i % gs->cols, i / gs->cols, now);
    }
    return r;
}

TEST(Phases, FirstOpeningStartsTheClock) {
    game_state gs;
    small_board(&gs, 0);
    // (2, 1) touches the mine, so it opens alone with its count of 1 and the game goes on.
    EXPECT_EQ(CHANGED, open_at(&gs, 2, 1, 500));
    EXPECT_EQ(PHASE_PLAYING, gs.phase);
    EXPECT_EQ(500, gs.start_time);
    EXPECT_EQ(0, gs.end_time);
    EXPECT_EQ(7, elapsed_seconds(&gs, 507));
    // Later openings keep the start.
    EXPECT_EQ(CHANGED, open_at(&gs, 1, 2, 510));
    EXPECT_EQ(500, gs.start_time);
    EXPECT_EQ(PHASE_PLAYING, gs.phase);
}

TEST(Phases, OpeningAQuestionMarkStartsTheClockToo) {
    game_state gs;
    small_board(&gs, 0);
    put_cursor(&gs, 2, 1);
    // Two marks take the closed cell through the flag to the question mark, which, unlike a flag,
    // does not block opening.
    mark_at_cursor(&gs);
    mark_at_cursor(&gs);
    ASSERT_EQ(CELL_QUESTION, cell_at(&gs, 2, 1)->state);
    EXPECT_EQ(CHANGED, open_at_cursor(&gs, 42));
    EXPECT_EQ(PHASE_PLAYING, gs.phase);
    EXPECT_EQ(42, gs.start_time);
    EXPECT_EQ(CELL_OPEN, cell_at(&gs, 2, 1)->state);
}

TEST(Phases, MarkingDoesNotStartTheClock) {
    game_state gs;
    reset_game_state(&gs);
    new_game(&gs, 77);
    EXPECT_EQ(CHANGED, mark_at_cursor(&gs));
    move_cursor(&gs, 1, 0);
    EXPECT_EQ(CHANGED, mark_at_cursor(&gs));
    EXPECT_EQ(PHASE_READY, gs.phase);
    EXPECT_EQ(0, gs.start_time);
    // The ready phase has no running clock, so the time passed in has no effect.
    EXPECT_EQ(0, elapsed_seconds(&gs, 1000));
    EXPECT_EQ(0, gs.mines_placed);
    EXPECT_EQ(2, gs.flags);
}

TEST(Phases, LossCountsPlayedAndFreezesTheBoard) {
    game_state gs;
    small_board(&gs, 1);
    open_at(&gs, 2, 1, 100);
    EXPECT_EQ(CHANGED, open_at(&gs, 2, 2, 130));
    EXPECT_EQ(PHASE_LOST, gs.phase);
    EXPECT_EQ(1, is_game_over(&gs));
    EXPECT_EQ(130, gs.end_time);
    EXPECT_EQ(1, gs.played[1]);
    EXPECT_EQ(0, gs.won[1]);
    EXPECT_EQ(0, gs.best[1]);
    EXPECT_EQ(0, gs.new_record);
    // 130 - 100: after the end the stored end time counts, not the time passed in.
    EXPECT_EQ(30, elapsed_seconds(&gs, 99999));
    EXPECT_EQ(LOSS_EXPLODED, cell_at(&gs, 2, 2)->loss);

    clear_dirty(&gs);
    const snapshot before(&gs);
    // Four kinds of cell are tried: closed and empty, an open number, the exploded mine and a
    // closed number.
    for (cell_xy c : std::vector<cell_xy>{{0, 0}, {2, 1}, {2, 2}, {1, 1}}) {
        put_cursor(&gs, c.first, c.second);
        EXPECT_EQ(0, open_at_cursor(&gs, 140));
        EXPECT_EQ(0, mark_at_cursor(&gs));
        // The snapshot covers the cursor too, so it must go back before the comparison.
        put_cursor(&gs, before.copy.cursor_x, before.copy.cursor_y);
    }
    EXPECT_TRUE(before.same_as(&gs));
}

TEST(Phases, WinFreezesTheBoardToo) {
    game_state gs;
    small_board(&gs, 0);
    // (1, 1) opens alone as a number; (0, 0) then floods the other seven safe cells and wins.
    ASSERT_EQ(CHANGED, open_at(&gs, 1, 1, 10));
    ASSERT_EQ(CHANGED, open_at(&gs, 0, 0, 20));
    ASSERT_EQ(PHASE_WON, gs.phase);
    clear_dirty(&gs);
    const snapshot before(&gs);
    EXPECT_EQ(0, open_at_cursor(&gs, 30));
    EXPECT_EQ(0, mark_at_cursor(&gs));
    EXPECT_TRUE(before.same_as(&gs));
}

TEST(Phases, FirstOpeningThatClearsTheBoardWinsAtOnce) {
    game_state gs;
    small_board(&gs, 0);
    // The flood from (0, 0) opens all eight safe cells, so the start and the end fall in the same
    // second.
    EXPECT_EQ(CHANGED, open_at(&gs, 0, 0, 1234));
    EXPECT_EQ(PHASE_WON, gs.phase);
    EXPECT_EQ(1234, gs.start_time);
    EXPECT_EQ(1234, gs.end_time);
    EXPECT_EQ(0, elapsed_seconds(&gs, 1300));
    EXPECT_EQ(1, gs.played[0]);
    EXPECT_EQ(1, gs.won[0]);
    // Within the first second the record is kept as 1 s, never as 0 ("no
    // record").
    EXPECT_EQ(1, gs.best[0]);
    EXPECT_EQ(1, gs.new_record);
    // Nothing was marked by hand here: the win itself flags the mine.
    EXPECT_EQ(1, gs.flags);
}

TEST(Phases, RefusedOpeningsChangeNothing) {
    game_state gs;
    // 5 x 2, mines (0, 0) and (4, 0): (2, 0) opens its empty region only.
    setup_board(&gs, 5, 2, {{0, 0}, {4, 0}});
    // The empty column 2 opens together with columns 1 and 3; (0, 1) and (4, 1) stay closed, so
    // the game is still running.
    ASSERT_EQ(CHANGED, open_at(&gs, 2, 0, 5));
    ASSERT_EQ(PHASE_PLAYING, gs.phase);
    clear_dirty(&gs);

    struct refusal {
        const char* what;
        cell_xy at;
        int32_t bar_focus;
    };
    const refusal cases[] = {
        {"open cell without a number", {2, 1}, 0},
        {"open number with its mine unflagged", {1, 0}, 0},
        {"closed cell while the bar has the focus", {0, 1}, 1},
    };
    for (const refusal& c : cases) {
        put_cursor(&gs, c.at.first, c.at.second);
        // Set before the snapshot, so that the comparison sees just what the command did.
        gs.bar_focus = c.bar_focus;
        const snapshot before(&gs);
        EXPECT_EQ(0, open_at_cursor(&gs, 9)) << c.what;
        // A mark is tried only in the bar case, where the cell is closed and the focus alone is
        // the reason to refuse it.
        EXPECT_EQ(0, c.bar_focus ? mark_at_cursor(&gs) : 0) << c.what;
        EXPECT_TRUE(before.same_as(&gs)) << c.what;
    }

    // A flagged cell cannot be opened, even in the ready phase.
    small_board(&gs, 0);
    put_cursor(&gs, 1, 1);
    mark_at_cursor(&gs);
    clear_dirty(&gs);
    const snapshot before(&gs);
    EXPECT_EQ(0, open_at_cursor(&gs, 9));
    EXPECT_TRUE(before.same_as(&gs));
    EXPECT_EQ(PHASE_READY, gs.phase);
}

TEST(Phases, ChordThroughTheCursor) {
    // Mine (2, 2) flagged, number (1, 1) open: the chord opens the rest.
    game_state gs;
    small_board(&gs, 0);
    open_at(&gs, 1, 1, 50);
    put_cursor(&gs, 2, 2);
    mark_at_cursor(&gs);
    put_cursor(&gs, 1, 1);
    // One flag beside (1, 1) matches its count of 1, so the chord opens the neighbours without a
    // flag, here all the other safe cells. The win comes at 60 - 50 = 10 s.
    EXPECT_EQ(CHANGED, open_at_cursor(&gs, 60));
    EXPECT_EQ(PHASE_WON, gs.phase);
    EXPECT_EQ(10, gs.best[0]);

    // Wrong flag at (0, 0): the chord loses.
    small_board(&gs, 0);
    open_at(&gs, 1, 1, 50);
    put_cursor(&gs, 0, 0);
    mark_at_cursor(&gs);
    put_cursor(&gs, 1, 1);
    // The wrong flag also meets the count of 1, so the chord goes ahead and opens the unflagged
    // mine at (2, 2).
    EXPECT_EQ(CHANGED, open_at_cursor(&gs, 61));
    EXPECT_EQ(PHASE_LOST, gs.phase);
    // Played is 1 and not 2 because small_board reset the record after the win above.
    EXPECT_EQ(1, gs.played[0]);
    EXPECT_EQ(0, gs.won[0]);
}

// A win that starts at `start` and ends at `end` over a stored best of best_before, where 0 means
// no record yet. The time shown and the record kept are separate: a win within the same second
// shows 0 but is kept as 1.
struct record_case {
    const char* what;
    int32_t best_before;
    int32_t start, end;
    int32_t want_best;
    int32_t want_new_record;
    int32_t want_elapsed;
};

class Records : public ::testing::TestWithParam<record_case> {};

TEST_P(Records, BestTimeAndNewRecord) {
    const record_case& c = GetParam();
    game_state gs;
    small_board(&gs, 2);
    gs.best[2] = c.best_before;
    ASSERT_EQ(CHANGED, open_at(&gs, 2, 1, c.start));
    ASSERT_EQ(CHANGED, open_at(&gs, 0, 0, c.end));
    ASSERT_EQ(PHASE_WON, gs.phase);
    EXPECT_EQ(c.want_best, gs.best[2]);
    EXPECT_EQ(c.want_new_record, gs.new_record);
    // Asking 5 s later must give the same time. The largest end in the table is INT32_MAX - 5, so
    // this sum just fits.
    EXPECT_EQ(c.want_elapsed, elapsed_seconds(&gs, c.end + 5));
    EXPECT_EQ(c.end, gs.end_time);
    EXPECT_EQ(1, gs.played[2]);
    EXPECT_EQ(1, gs.won[2]);
    for (int32_t d : {0, 1, 3}) {
        // The OR is 0 only if all three are 0, so the win touched no other difficulty's records.
        EXPECT_EQ(0, gs.best[d] | gs.played[d] | gs.won[d]);
    }
}

// Times are held to 0 .. 9999: 11000 - 1000 = 10000 is kept as 9999, and 900 - 1000 shows as 0 and
// is kept as 1. A record must be beaten, not equalled, so 37 against 37 is no new one. The
// far_apart span does not fit in a signed 32-bit difference and must still give 9999. A best of -5
// is below any time and stays.
INSTANTIATE_TEST_SUITE_P(
    Wins, Records,
    ::testing::Values(record_case{"first", 0, 1000, 1037, 37, 1, 37},
                      record_case{"equal", 37, 1000, 1037, 37, 0, 37},
                      record_case{"faster", 37, 1000, 1036, 36, 1, 36},
                      record_case{"slower", 37, 1000, 1040, 37, 0, 40},
                      record_case{"over_the_limit", 0, 1000, 11000, 9999, 1, 9999},
                      record_case{"at_the_limit_again", 9999, 0, 20000, 9999, 0, 9999},
                      record_case{"limit_beats_nothing_faster", 9998, 0, 20000, 9998, 0, 9999},
                      record_case{"far_apart", 0, INT32_MIN + 1, INT32_MAX - 5, 9999, 1, 9999},
                      record_case{"same_second", 0, 1000, 1000, 1, 1, 0},
                      record_case{"same_second_after_one", 1, 1000, 1000, 1, 0, 0},
                      record_case{"same_second_beats_five", 5, 1000, 1000, 1, 1, 0},
                      record_case{"clock_set_back", 0, 1000, 900, 1, 1, 0},
                      record_case{"clock_set_far_back", 0, INT32_MAX, INT32_MIN, 1, 1, 0},
                      record_case{"negative_best_from_file", -5, 1000, 1010, -5, 0, 10}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(Records, SequenceOfRealGames) {
    struct game {
        int32_t seconds;
        int32_t want_best;
        int32_t want_new_record;
    };
    const game games[] = {{37, 37, 1}, {37, 37, 0}, {36, 36, 1}, {50, 36, 0}};
    game_state gs;
    reset_game_state(&gs);
    int32_t now = 1700000000;
    int32_t n = 0;
    for (const game& g : games) {
        // A new game clears new_record but keeps the best times and counters, which is what lets
        // the sequence build up.
        new_game(&gs, now);
        EXPECT_EQ(0, gs.new_record);
        ASSERT_EQ(CHANGED, open_at_cursor(&gs, now));
        // CHANGED here also shows that the first opening had not won by itself: nothing would be
        // left to open then, and the result would be 0.
        ASSERT_EQ(CHANGED, open_every_safe_cell(&gs, now + g.seconds));
        ASSERT_EQ(PHASE_WON, gs.phase);
        ++n;
        EXPECT_EQ(g.want_best, gs.best[0]) << n;
        EXPECT_EQ(g.want_new_record, gs.new_record) << n;
        EXPECT_EQ(n, gs.played[0]);
        EXPECT_EQ(n, gs.won[0]);
        EXPECT_EQ(g.seconds, elapsed_seconds(&gs, now + 100000));
        EXPECT_TRUE(invariants_hold(&gs));
        now += 1000;
    }
    // An abandoned board counts nowhere.
    new_game(&gs, now);
    open_at_cursor(&gs, now);
    // Starting again in the middle of a game ends it without a result. Played goes up at a win or
    // a loss, not at the first opening, so it stays at 4.
    new_game(&gs, now + 1);
    EXPECT_EQ(n, gs.played[0]);
    EXPECT_EQ(n, gs.won[0]);
}

struct counter_case {
    const char* name;
    int32_t played, won;
    bool win;
    int32_t want_played, want_won;
};

class Counters : public ::testing::TestWithParam<counter_case> {};

TEST_P(Counters, CountUpAndStopAtTheTop) {
    const counter_case& c = GetParam();
    game_state gs;
    small_board(&gs, 3);
    gs.played[3] = c.played;
    gs.won[3] = c.won;
    open_at(&gs, 2, 1, 1);
    // (0, 0) floods to the win; (2, 2) is the mine.
    open_at(&gs, c.win ? 0 : 2, c.win ? 0 : 2, 2);
    EXPECT_EQ(c.win ? PHASE_WON : PHASE_LOST, gs.phase);
    EXPECT_EQ(c.want_played, gs.played[3]);
    EXPECT_EQ(c.want_won, gs.won[3]);
}

// Both counters stop at INT32_MAX instead of wrapping, and they stop separately: with played
// already at the top, won still goes from INT32_MAX - 1 to INT32_MAX.
INSTANTIATE_TEST_SUITE_P(Games, Counters,
                         ::testing::Values(counter_case{"first_win", 0, 0, true, 1, 1},
                                           counter_case{"first_loss", 0, 0, false, 1, 0},
                                           counter_case{"loss_after_41", 41, 7, false, 42, 7},
                                           counter_case{"win_reaches_the_top", INT32_MAX - 1,
                                                        INT32_MAX - 1, true, INT32_MAX, INT32_MAX},
                                           counter_case{"win_at_the_top", INT32_MAX, INT32_MAX,
                                                        true, INT32_MAX, INT32_MAX},
                                           counter_case{"win_with_played_at_the_top", INT32_MAX,
                                                        INT32_MAX - 1, true, INT32_MAX, INT32_MAX},
                                           counter_case{"loss_at_the_top", INT32_MAX, 3, false,
                                                        INT32_MAX, 3}),
                         case_name());

struct elapsed_case {
    const char* name;
    int32_t phase, start, end, now, want;
};

class Elapsed : public ::testing::TestWithParam<elapsed_case> {};

TEST_P(Elapsed, ClampedToTheClockRange) {
    const elapsed_case& c = GetParam();
    game_state gs;
    // No board is laid: the result must follow from the phase, the two stored times and `now`.
    reset_game_state(&gs);
    gs.phase = c.phase;
    gs.start_time = c.start;
    gs.end_time = c.end;
    EXPECT_EQ(c.want, elapsed_seconds(&gs, c.now));
}

// Ready gives 0 whatever the times are. Playing measures from start to now, a finished game from
// start to end, so 100 .. 150 gives 50 even when now is 99999. At the limit, 10099 - 100 is
// exactly 9999 and 10100 - 100 is cut to it. The INT32_MIN and INT32_MAX cases need a difference
// wider than a signed 32-bit one.
INSTANTIATE_TEST_SUITE_P(
    Phases, Elapsed,
    ::testing::Values(elapsed_case{"ready", PHASE_READY, 0, 0, 1700000000, 0},
                      elapsed_case{"ready_after_a_start", PHASE_READY, 100, 0, 500, 0},
                      elapsed_case{"playing_at_the_start", PHASE_PLAYING, 100, 0, 100, 0},
                      elapsed_case{"playing", PHASE_PLAYING, 100, 0, 137, 37},
                      elapsed_case{"playing_at_the_limit", PHASE_PLAYING, 100, 0, 10099, 9999},
                      elapsed_case{"playing_past_the_limit", PHASE_PLAYING, 100, 0, 10100, 9999},
                      elapsed_case{"clock_set_back", PHASE_PLAYING, 100, 0, 99, 0},
                      elapsed_case{"start_max_now_min", PHASE_PLAYING, INT32_MAX, 0, INT32_MIN, 0},
                      elapsed_case{"start_min_now_max", PHASE_PLAYING, INT32_MIN, 0, INT32_MAX,
                                   9999},
                      elapsed_case{"start_before_zero", PHASE_PLAYING, -20, 0, 10, 30},
                      elapsed_case{"won", PHASE_WON, 100, 150, 99999, 50},
                      elapsed_case{"won_clock_set_back", PHASE_WON, 100, 150, 0, 50},
                      elapsed_case{"lost", PHASE_LOST, 100, 150, 99999, 50},
                      elapsed_case{"lost_end_before_start", PHASE_LOST, 100, 90, 200, 0},
                      elapsed_case{"lost_widest_span", PHASE_LOST, INT32_MIN, INT32_MAX, 0, 9999},
                      elapsed_case{"won_end_wrapped", PHASE_WON, INT32_MAX, INT32_MIN, 0, 0}),
    case_name());

// cycle and flags run in parallel, one entry per mark command. They must have the same length,
// since the loop takes its count from cycle and indexes both.
struct mark_case {
    const char* name;
    int32_t question;
    std::vector<uint8_t> cycle;  // states after each mark command
    std::vector<int32_t> flags;  // flags after each
};

class MarkCycle : public ::testing::TestWithParam<mark_case> {};

TEST_P(MarkCycle, FollowsTheOption) {
    const mark_case& c = GetParam();
    game_state gs;
    reset_game_state(&gs);
    new_game(&gs, 3);
    gs.question = c.question;
    clear_dirty(&gs);
    for (size_t i = 0; i < c.cycle.size(); ++i) {
        EXPECT_EQ(CHANGED, mark_at_cursor(&gs)) << i;
        EXPECT_EQ(c.cycle[i], cell_at(&gs, 4, 4)->state) << i;
        EXPECT_EQ(c.flags[i], gs.flags) << i;
        // The cursor is at (4, 4) on a board 9 wide: 4 * 9 + 4 = 40, and no other cell may be
        // waiting for a repaint.
        EXPECT_EQ((std::vector<int32_t>{40}), dirty_indices(&gs)) << i;
        clear_dirty(&gs);
    }
}

// A question mark is not a flag, so the flag count falls back to 0 when a flag turns into one.
INSTANTIATE_TEST_SUITE_P(
    Options, MarkCycle,
    ::testing::Values(mark_case{"question_marks_on",
                                1,
                                {CELL_FLAG, CELL_QUESTION, CELL_CLOSED, CELL_FLAG},
                                {1, 0, 0, 1}},
                      mark_case{"question_marks_off",
                                0,
                                {CELL_FLAG, CELL_CLOSED, CELL_FLAG, CELL_CLOSED},
                                {1, 0, 1, 0}},
                      mark_case{"any_nonzero_option_is_on",
                                5,
                                {CELL_FLAG, CELL_QUESTION, CELL_CLOSED},
                                {1, 0, 0}}),
    case_name());

TEST(Marks, QuestionMarksStayWhenTheOptionGoesOff) {
    game_state gs;
    reset_game_state(&gs);
    new_game(&gs, 3);
    mark_at_cursor(&gs);
    mark_at_cursor(&gs);
    ASSERT_EQ(CELL_QUESTION, cell_at(&gs, 4, 4)->state);
    clear_dirty(&gs);
    // Changes the option alone; the question mark on the board stays until the next mark command,
    // which closes the cell.
    toggle_question_marks(&gs);
    EXPECT_EQ(0, gs.question);
    EXPECT_EQ(CELL_QUESTION, cell_at(&gs, 4, 4)->state);
    EXPECT_EQ(0, gs.dirty_count);
    EXPECT_EQ(CHANGED, mark_at_cursor(&gs));
    EXPECT_EQ(CELL_CLOSED, cell_at(&gs, 4, 4)->state);
}

TEST(Marks, ToggleStoresZeroOrOne) {
    // Any non-zero value (a settings file may hold one) reads as on.
    const struct { int32_t from, to; } cases[] = {{0, 1}, {1, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        game_state gs;
        reset_game_state(&gs);
        gs.question = c.from;
        toggle_question_marks(&gs);
        EXPECT_EQ(c.to, gs.question) << c.from;
    }
}

TEST(Marks, OpenOrOffBoardCellsCannotBeMarked) {
    game_state gs;
    small_board(&gs, 0);
    open_at(&gs, 2, 1, 1);
    clear_dirty(&gs);
    const snapshot before(&gs);
    EXPECT_EQ(0, toggle_mark(&gs, 2, 1, 1));
    // (3, 0) and (0, -1) lie one step past the board and the next pair far past it; they must be
    // refused without touching a cell.
    EXPECT_EQ(0, toggle_mark(&gs, 3, 0, 1));
    EXPECT_EQ(0, toggle_mark(&gs, 0, -1, 1));
    EXPECT_EQ(0, toggle_mark(&gs, INT32_MAX, INT32_MIN, 0));
    put_cursor(&gs, 2, 1);
    EXPECT_EQ(0, mark_at_cursor(&gs));
    put_cursor(&gs, before.copy.cursor_x, before.copy.cursor_y);
    EXPECT_TRUE(before.same_as(&gs));
}

TEST(Marks, FlagsAreNotLimitedByMines) {
    game_state gs;
    reset_game_state(&gs);
    make_board(&gs, 4, 4, 2, 1);
    // All 16 cells take a flag although the board has 2 mines, so mines_left goes down to 2 - 16 =
    // -14.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(1, toggle_mark(&gs, i % 4, i / 4, 0));
    EXPECT_EQ(16, gs.flags);
    EXPECT_EQ(-14, mines_left(&gs));
}

TEST(FirstOpening, NeverLosesAndOpensARegion) {
    // One record serves all the games, so state that set_difficulty failed to clear could show up
    // in the next one.
    game_state gs;
    reset_game_state(&gs);
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        for (int32_t seed = 0; seed < 40; ++seed) {
            set_difficulty(&gs, d, seed * 7919);
            // Alternate between the centre and the bottom-right corner.
            if (seed % 2) set_cursor(&gs, gs.cols, gs.rows);
            EXPECT_EQ(CHANGED, open_at_cursor(&gs, 5));
            EXPECT_EQ(PHASE_PLAYING, gs.phase) << d << "/" << seed;
            const board_cell* c = cell_at(&gs, gs.cursor_x, gs.cursor_y);
            EXPECT_EQ(CELL_OPEN, c->state);
            // A count of 0 means no neighbour is mined either: placement keeps the whole block
            // around the first cell free as long as mines < n - 8.
            EXPECT_EQ(0, c->adjacent);
            EXPECT_EQ(difficulty_table[d].mines, gs.mines);
            EXPECT_TRUE(invariants_hold(&gs));
        }
    }
}

}  // namespace
