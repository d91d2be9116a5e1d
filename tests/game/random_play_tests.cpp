// Many seeded games played through the public commands only, with the
// record's invariants checked after every step and the records followed by
// an independent tally.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "game/game_state.h"
#include "game_test_support.h"

namespace {

// Plays up to 700 random steps in each of 160 seeded games and holds the game record against an
// expectation after each step. A step copies the record, sends one command and, for moves,
// openings and marks, passes the result to a checker that compares the record with that copy.
// Finished games are also counted in a tally kept apart from the record, and the two sets of
// counters must agree. Record and tally are shared by the 40 games of a shard, so counts carry
// over from game to game, while player and generator are new for each game.
constexpr int32_t CHANGED = REDRAW_CELLS | REDRAW_HEADER;

struct tally {
    int32_t played[DIFFICULTY_COUNT];
    int32_t won[DIFFICULTY_COUNT];
    int32_t best[DIFFICULTY_COUNT];
};

// Stops at INT32_MAX instead of wrapping, as the record's counters are expected to: a count that
// starts at INT32_MAX - 2 reaches the top after two games and stays there.
int32_t up_to_top(int32_t v) {
    return v < INT32_MAX ? v + 1 : v;
}

struct player {
    game_state& gs;
    std::mt19937& rng;
    tally& t;
    // Held in 64 bits so that tick() can step past either end of the int32_t range before it
    // clamps.
    int64_t now;
    bool careful;         // opens only safe cells and flags only mines
    // Kept over several steps while the cursor walks there, and dropped once acted on or when the
    // board may have been replaced.
    int32_t target = -1;  // cell index to walk to, -1 for none
    int32_t target_mark = 0;
    int32_t wins = 0, losses = 0, chords = 0, bar_visits = 0;
    game_state before = {};

    // Gives 0 to n - 1, so n must be above 0. Adding, removing or reordering a draw changes the
    // rest of the game for the same seed.
    int32_t pick(int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); }

    int32_t clock() const { return static_cast<int32_t>(now); }

    // About 3 in 100 steps set the clock back by up to 199 s and 2 in 100 jump ahead by 5000 to
    // 14999 s, so that elapsed times can fall below 1 s or pass 9999 s.
    void tick() {
        const int32_t r = pick(100);
        if (r < 3) {
            now -= pick(200);  // clock set back
        } else if (r < 5) {
            now += 5000 + pick(10000);
        } else {
            now += pick(3);
        }
        if (now > INT32_MAX) now = INT32_MAX;
        if (now < INT32_MIN) now = INT32_MIN;
    }

    // Cells of one kind, to aim at.
    int32_t choose_target() {
        const int32_t n = gs.cols * gs.rows;
        std::vector<int32_t> pool;
        // Kinds 0-54 aim at unopened safe cells, 55-74 at unflagged mines and 75-89 at open
        // numbers to chord. Kinds 90-99, drawn only when not careful, match no branch and leave
        // the pool empty.
        const int32_t kind = careful ? pick(90) : pick(100);
        for (int32_t i = 0; i < n && gs.mines_placed; ++i) {
            const board_cell& c = gs.cells[i];
            if (kind < 55) {
                if (!c.mine && c.state != CELL_OPEN && c.state != CELL_FLAG) pool.push_back(i);
            } else if (kind < 75) {
                if (c.mine && c.state != CELL_FLAG) pool.push_back(i);
            } else if (kind < 90) {
                const int32_t f = count_flagged_neighbours(&gs, i % gs.cols, i / gs.cols);
                // A careful player chords only where the flags match the number. The other kind
                // takes a number with at least one flag, so the chord may be refused or may
                // explode.
                if (c.state == CELL_OPEN && c.adjacent > 0 && (careful ? f == c.adjacent : f > 0)) {
                    pool.push_back(i);
                }
            }
        }
        target_mark = kind >= 55 && kind < 75;
        // With nothing to aim at, which includes the time before the mines are placed, the target
        // is drawn from the whole board. A careful player then opens it; the other marks it one
        // time in four.
        if (pool.empty()) {
            target_mark = careful ? 0 : pick(4) == 0;
            return pick(n);
        }
        return pool[static_cast<size_t>(pick(static_cast<int32_t>(pool.size())))];
    }

    void check_move(int32_t r) {
        ASSERT_TRUE(r == 0 || r == REDRAW_CURSOR || r == REDRAW_HEADER ||
                    r == (REDRAW_CURSOR | REDRAW_HEADER))
            << r;
        if ((r & REDRAW_HEADER) && gs.bar_focus) ++bar_visits;
        // Only the cursor and bar fields may change, and only with a result.
        game_state expect;
        // Copied byte by byte, padding included, because the memcmp below compares padding too.
        std::memcpy(&expect, &before, sizeof expect);
        // On a result of 0 nothing is taken over from the record, so even a changed cursor field
        // fails the comparison.
        if (r != 0) {
            expect.cursor_x = gs.cursor_x;
            expect.cursor_y = gs.cursor_y;
            expect.prev_x = gs.prev_x;
            expect.prev_y = gs.prev_y;
            expect.bar_focus = gs.bar_focus;
            expect.bar_selection = gs.bar_selection;
        }
        ASSERT_EQ(0, std::memcmp(&expect, &gs, sizeof gs)) << "move changed more than it said";
        if (r == REDRAW_CURSOR) {
            ASSERT_EQ(0, gs.bar_focus);
            ASSERT_EQ(before.cursor_x, gs.prev_x);
            ASSERT_EQ(before.cursor_y, gs.prev_y);
        }
        // Both bits together mean that the focus crossed between board and bar; the header bit
        // alone means a new selection inside the bar.
        if ((r & REDRAW_CURSOR) && (r & REDRAW_HEADER)) {
            ASSERT_NE(before.bar_focus, gs.bar_focus);
        }
        if (r == REDRAW_HEADER) {
            ASSERT_NE(before.bar_selection, gs.bar_selection);
        }
    }

    void check_command(int32_t r, bool opening) {
        ASSERT_TRUE(r == 0 || r == CHANGED) << r;
        if (r == 0) {
            ASSERT_EQ(0, std::memcmp(&before, &gs, sizeof gs)) << "refused command changed state";
            return;
        }
        // Every cell that looks different waits for its repaint.
        for (int32_t i = 0; i < gs.cols * gs.rows; ++i) {
            const board_cell& a = before.cells[i];
            const board_cell& b = gs.cells[i];
            if (a.state != b.state || a.loss != b.loss) {
                ASSERT_EQ(1, b.dirty) << "cell " << i;
            }
        }
        const int32_t d = gs.difficulty;
        // A mark can neither start nor end a game, so the time and counter checks below are for
        // openings.
        if (!opening) {
            ASSERT_EQ(before.phase, gs.phase);
            return;
        }
        if (before.phase == PHASE_READY) {
            ASSERT_EQ(clock(), gs.start_time);
        }
        if (gs.phase == PHASE_LOST && before.phase != PHASE_LOST) {
            ++losses;
            ASSERT_NE(PHASE_READY, before.phase) << "the first opening lost";
            ASSERT_EQ(clock(), gs.end_time);
            t.played[d] = up_to_top(t.played[d]);
        }
        if (gs.phase == PHASE_WON && before.phase != PHASE_WON) {
            ++wins;
            ASSERT_EQ(clock(), gs.end_time);
            t.played[d] = up_to_top(t.played[d]);
            t.won[d] = up_to_top(t.won[d]);
            // Clock jumps make both limits matter: a start at 100 and an end at 40 give -60,
            // counted as 1, while 12000 is counted as 9999.
            int64_t secs = static_cast<int64_t>(gs.end_time) - gs.start_time;
            // Kept within 1 s and the clock's top, 9999 s.
            secs = secs < 1 ? 1 : secs > 9999 ? 9999 : secs;
            // A best of 0 stands for no time yet. An equal time is no record, and a negative best
            // is never beaten, since secs is at least 1.
            const bool record = t.best[d] == 0 || secs < t.best[d];
            if (record) t.best[d] = static_cast<int32_t>(secs);
            ASSERT_EQ(record ? 1 : 0, gs.new_record);
        }
        // Compares each difficulty, so that a result booked under the wrong one shows up as well.
        for (int32_t k = 0; k < DIFFICULTY_COUNT; ++k) {
            ASSERT_EQ(t.played[k], gs.played[k]) << k;
            ASSERT_EQ(t.won[k], gs.won[k]) << k;
            ASSERT_EQ(t.best[k], gs.best[k]) << k;
        }
    }

    void step() {
        std::memcpy(&before, &gs, sizeof gs);
        int32_t r = pick(100);
        // A careful player makes no random moves, openings or marks; those draws become steps of
        // the walk.
        if (careful && r >= 45 && r < 78) r = 0;
        // Careful games are rarely abandoned, so that they get to be won.
        if (careful && r >= 80 && r < 82 && pick(20) != 0) r = 99;
        if (r < 45) {
            // Walk one step toward the target, then act on it.
            if (target < 0) target = choose_target();
            const int32_t tx = target % gs.cols;
            const int32_t ty = target / gs.cols;
            if (gs.bar_focus) {
                check_move(move_cursor(&gs, 0, 1));
            } else if (gs.cursor_x != tx) {
                check_move(move_cursor(&gs, tx < gs.cursor_x ? -1 : 1, 0));
            } else if (gs.cursor_y != ty) {
                check_move(move_cursor(&gs, 0, ty < gs.cursor_y ? -1 : 1));
            } else {
                // Read before the opening, which can change the cell's state.
                const bool open_number = gs.cells[target].state == CELL_OPEN;
                if (target_mark) {
                    check_command(mark_at_cursor(&gs), false);
                } else {
                    check_command(open_at_cursor(&gs, clock()), true);
                    if (open_number) ++chords;
                }
                target = -1;
            }
        } else if (r < 65) {
            static const int32_t dirs[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            const int32_t* dir = dirs[pick(4)];
            check_move(move_cursor(&gs, dir[0], dir[1]));
        } else if (r < 72) {
            check_command(open_at_cursor(&gs, clock()), true);
        } else if (r < 78) {
            check_command(mark_at_cursor(&gs), false);
        } else if (r < 80) {
            toggle_question_marks(&gs);
            ASSERT_EQ(before.question == 0 ? 1 : 0, gs.question);
        } else if (r < 81) {
            const int32_t d = pick(6) - 1;  // -1 and 4 are refused
            const int32_t res = set_difficulty(&gs, d, clock());
            ASSERT_EQ(d >= 0 && d < DIFFICULTY_COUNT ? REDRAW_ALL : 0, res);
            if (res == 0) {
                ASSERT_EQ(0, std::memcmp(&before, &gs, sizeof gs));
            }
            // The new board may have fewer cells, and an old index could lie outside it.
            target = -1;
        } else if (r < 82) {
            ASSERT_EQ(REDRAW_ALL, new_game(&gs, clock()));
            target = -1;
        } else {
            clear_dirty(&gs);
            ASSERT_EQ(0, gs.dirty_count);
        }
        // The clock moves only after the checks, so they see the same time as the command did.
        tick();
    }
};

// Four shards of seeds, so that ctest can run them side by side.
class RandomPlay : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomPlay, SeededGamesKeepTheRecordConsistent) {
    constexpr uint32_t GAMES = 40;
    static game_state gs;
    reset_game_state(&gs);
    tally t = {};
    // Counters as a settings file may hand them over.
    gs.played[1] = t.played[1] = INT32_MAX - 2;
    // Near the top, so that three wins reach the limit. The -7 below must survive any win, and
    // 9999 gives way to any shorter time.
    gs.won[1] = t.won[1] = INT32_MAX - 3;
    gs.best[2] = t.best[2] = -7;
    gs.best[3] = t.best[3] = 9999;
    const int64_t starts[] = {0, 1, 1700000000, INT32_MAX - 40000, INT32_MIN + 3};
    int32_t wins = 0, losses = 0, chords = 0, bar_visits = 0;

    // Shard 0 plays seeds 0 to 39 and shard 3 plays 120 to 159, so no two shards share a game.
    for (uint32_t game = GetParam() * GAMES; game < (GetParam() + 1) * GAMES; ++game) {
        SCOPED_TRACE(::testing::Message() << "game " << game);
        std::mt19937 rng(game);
        const uint32_t weight = rng() % 100;
        const int32_t d = weight < 70 ? 0 : weight < 90 ? 1 : weight < 97 ? 2 : 3;
        // Even games are careful. As 2 and 5 share no factor, each start time meets both kinds of
        // player.
        player p{gs, rng, t, starts[game % 5], game % 2 == 0};
        ASSERT_EQ(REDRAW_ALL, set_difficulty(&gs, d, p.clock()));
        ASSERT_TRUE(invariants_hold(&gs));
        // Play on a little after the end: commands must then be refused.
        int32_t after_end = 0;
        for (int32_t s = 0; s < 700 && after_end < 20; ++s) {
            p.step();
            // A failed ASSERT in a helper returns from that helper alone, so the loop has to stop
            // the test itself.
            if (HasFatalFailure()) return;
            ASSERT_TRUE(invariants_hold(&gs)) << "step " << s;
            if (is_game_over(&gs)) ++after_end;
        }
        wins += p.wins;
        losses += p.losses;
        chords += p.chords;
        bar_visits += p.bar_visits;
    }
    // The walk must reach the paths it exists for.
    EXPECT_GE(wins, 3);
    EXPECT_GE(losses, 3);
    EXPECT_GE(chords, 3);
    EXPECT_GE(bar_visits, 3);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomPlay, ::testing::Values(0u, 1u, 2u, 3u),
                         [](const auto& info) { return "shard" + std::to_string(info.param); });

}  // namespace
