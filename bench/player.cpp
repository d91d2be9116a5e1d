/*
 * Boots the app on the host and plays it by sending keys and menu choices, while the session
 * tallies the panel updates the app reports. Each turn reads g_game, looks for a move the open
 * numbers prove, falls back to a seeded guess, walks the cursor there and taps or holds OK. Input
 * is sent only when no overlay would swallow it; then the clock advances, messages are dismissed
 * and the hook runs. A session has to be started before a player acts, because both work on the
 * one global game.
 */
#include "player.h"

#include <cstdlib>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/keys.h"
#include "game/game_state.h"
#include "ui/main_menu.h"
#include "ui/texts.h"

namespace quarn_bench {

int mode_index(ivhost::update_mode m) {
    switch (m) {
        case ivhost::update_mode::partial:
            return 0;
        case ivhost::update_mode::bw:
            return 1;
        default:
            return 2;
    }
}

// Each mine adds one to the three cells above and below it, so those rows read 3, or 2 at the two
// ends. `wall` must be at least 1, because the row above is written without a check; only the row
// below may be absent.
void place_mine_wall(game_state* g, int32_t wall) {
    make_board(g, g->cols, g->rows, g->cols, 1);
    g->mines_placed = 1;
    for (int32_t x = 0; x < g->cols; ++x) {
        cell_at(g, x, wall)->mine = 1;
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (x + dx < 0 || x + dx >= g->cols) continue;
            cell_at(g, x + dx, wall - 1)->adjacent += 1;
            if (wall + 1 < g->rows) cell_at(g, x + dx, wall + 1)->adjacent += 1;
        }
    }
    for (int32_t x = 0; x < g->cols; ++x) cell_at(g, x, wall)->adjacent = 0;
}

void session::start(int width, int height, int64_t clock_start, event_handler_proc handler) {
    ivhost::options o;
    o.width = width;
    o.height = height;
    o.clock_start = clock_start;
    o.panel = panel;
    // No root: nothing is read or written, so every run starts alike.
    ivhost::reset(o);
    ivhost::set_front_end(nullptr);
    ivhost::set_observer(this);
    on_load();
    // Cleared right before the app runs, so the tally includes its start-up drawing but nothing
    // from an earlier run.
    seen.clear();
    InkViewMain(handler ? handler : event_handler);
}

void session::on_load() {
    reset_to_load_state();
}

void session::stop() {
    // The observer is removed only after the exit, so updates drawn while leaving still count.
    ivhost::exit_app();
    ivhost::set_observer(nullptr);
}

void session::on_update(const ivhost::update_record& u) {
    const int i = mode_index(u.mode);
    seen.updates[i] += 1;
    // Widened before multiplying and summed in 64 bits: at 1072x1448, 1384 full-screen updates
    // already pass the 32-bit signed limit.
    seen.pixels[i] += int64_t(u.w) * u.h;
}

// ---- player ----------------------------------------------------------------

uint32_t player::next_random() {
    // A xorshift step never turns a non-zero state into zero, and the constructor replaces seed 0
    // with 1, so the sequence cannot get stuck. Seed 1 gives 270369 first.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return rng_;
}

void player::after_input() {
    ivhost::advance_ms(think_ms_);
    // End-of-game messages and statistics are read, then closed.
    while (ivhost::top_overlay() == ivhost::overlay_kind::message) {
        ivhost::message_dismiss();
        stats.overlay_inputs += 1;
    }
    if (after_action) after_action();
}

// True means the key was sent, not that it changed anything; callers that loop on it also test the
// game state.
bool player::tap(int code) {
    if (ivhost::top_overlay() != ivhost::overlay_kind::none) return false;
    ivhost::send_key(EVT_KEY_PRESS, code);
    ivhost::send_key(EVT_KEY_RELEASE, code);
    stats.actions += 1;
    after_input();
    return true;
}

void player::hold(int code, int ms) {
    if (ivhost::top_overlay() != ivhost::overlay_kind::none) return;
    ivhost::send_key(EVT_KEY_PRESS, code);
    // The clock moves between press and release, which is what makes the app see a long press.
    ivhost::advance_ms(ms);
    ivhost::send_key(EVT_KEY_RELEASE, code);
    stats.actions += 1;
    after_input();
}

// Choosing an item counts as two actions, the Menu key and the choice. Id 0, or an id the menu
// refuses, just closes it again and counts as overlay input.
void player::menu(int id) {
    tap(KEY_CODE_MENU);
    if (ivhost::top_overlay() != ivhost::overlay_kind::menu) return;
    if (id == 0) {
        ivhost::menu_cancel();
        stats.overlay_inputs += 1;
        return;
    }
    if (!ivhost::menu_choose(id)) {
        ivhost::menu_cancel();
        stats.overlay_inputs += 1;
        return;
    }
    stats.actions += 1;
    after_input();
}

void player::choose_difficulty(int32_t d) {
    menu(MENU_DIFFICULTY + d);
}

// Walks columns first, then rows. The reference sees g_game change after each tap, which is what
// ends the loops.
void player::move_to(int32_t x, int32_t y) {
    const game_state& g = g_game;
    // An overlay in the way ends the walk rather than looping on it.
    if (g.bar_focus && !tap(KEY_CODE_DOWN)) return;
    while (g.cursor_x < x && tap(KEY_CODE_RIGHT)) {
    }
    while (g.cursor_x > x && tap(KEY_CODE_LEFT)) {
    }
    while (g.cursor_y < y && tap(KEY_CODE_DOWN)) {
    }
    while (g.cursor_y > y && tap(KEY_CODE_UP)) {
    }
}

namespace {

enum class move_kind { none, open, chord, flag };

struct move {
    move_kind kind = move_kind::none;
    int32_t x = 0, y = 0;
};

bool closed(const board_cell& c) {
    return c.state == CELL_CLOSED || c.state == CELL_QUESTION;
}

// What an open number says: `need` more mines among its closed neighbours.
struct constraint {
    // `need` is the number minus the flags around it, so it drops below zero when there are too
    // many flags.
    int32_t x, y;
    int32_t need;
    int32_t count;
    int32_t cells[8];  // closed neighbours, ascending index
};

// Every open number with closed neighbours; gives how many.
int32_t constraints_of(const game_state& g, constraint* out) {
    // `out` needs room for every cell of the board. A 3 touching one flag and four closed cells
    // gives need 2, count 4.
    int32_t n = 0;
    for (int32_t y = 0; y < g.rows; ++y) {
        for (int32_t x = 0; x < g.cols; ++x) {
            const board_cell& c = g.cells[y * g.cols + x];
            if (c.state != CELL_OPEN || c.adjacent == 0 || c.mine) continue;
            constraint k{x, y, c.adjacent, 0, {}};
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= g.cols || ny >= g.rows)
                        continue;
                    const board_cell& nb = g.cells[ny * g.cols + nx];
                    if (nb.state == CELL_FLAG) k.need -= 1;
                    if (closed(nb)) k.cells[k.count++] = ny * g.cols + nx;
                }
            }
            if (k.count > 0) out[n++] = k;
        }
    }
    return n;
}

bool contains(const constraint& k, int32_t cell) {
    for (int32_t i = 0; i < k.count; ++i)
        if (k.cells[i] == cell) return true;
    return false;
}

// The nearest sure move: a number whose flags are complete (chord), a
// number whose closed neighbours must all be mines (flag one), or the same
// two rules on what one number leaves over beside another whose closed
// neighbours are a subset of its own (open or flag one of the rest).
move sure_move(const game_state& g) {
    static constraint ks[MAX_CELLS];
    const int32_t n = constraints_of(g, ks);
    move best;
    int32_t best_d = 1 << 30;
    // Distance is the number of arrow taps; on a tie the first offer stays, which keeps the choice
    // repeatable.
    auto offer = [&](move m) {
        const int32_t d = std::abs(m.x - g.cursor_x) + std::abs(m.y - g.cursor_y);
        if (d < best_d) {
            best = m;
            best_d = d;
        }
    };
    for (int32_t i = 0; i < n; ++i) {
        const constraint& k = ks[i];
        if (k.need == 0) offer({move_kind::chord, k.x, k.y});
        // Flags one cell per call: a 2 with two closed cells has need 2, count 2, and after the
        // first flag need 1, count 1, so the next call can flag the other.
        if (k.need == k.count) offer({move_kind::flag, k.cells[0] % g.cols, k.cells[0] / g.cols});
    }
    if (best.kind != move_kind::none) return best;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            const constraint& a = ks[i];
            const constraint& b = ks[j];
            // Numbers more than two cells apart share no neighbours. The smaller count guarantees
            // that b has at least one cell left over.
            if (i == j || a.count >= b.count || std::abs(a.x - b.x) > 2 || std::abs(a.y - b.y) > 2)
                continue;
            bool subset = true;
            for (int32_t c = 0; c < a.count && subset; ++c) subset = contains(b, a.cells[c]);
            if (!subset) continue;
            // If a needs 1 among 2 cells and b needs 1 among those plus a third, the third is
            // clear and gets opened; if b needs 2, it is a mine and gets flagged.
            const int32_t rest = b.count - a.count, need = b.need - a.need;
            if (need != 0 && need != rest) continue;
            for (int32_t c = 0; c < b.count; ++c) {
                if (contains(a, b.cells[c])) continue;
                const int32_t x = b.cells[c] % g.cols, y = b.cells[c] / g.cols;
                offer({need == 0 ? move_kind::open : move_kind::flag, x, y});
            }
        }
    }
    return best;
}

// With nothing sure: the closed cell least likely to hold a mine, judged by
// the numbers around it (their worst share) or, away from every number, by
// the mines left over the closed cells; ties go to the seeded choice.
move guess(const game_state& g, uint32_t random) {
    static constraint ks[MAX_CELLS];
    static int32_t risk[MAX_CELLS];  // per mille
    const int32_t n = constraints_of(g, ks);
    const int32_t cells = g.cols * g.rows;
    int32_t shut = 0, flags = 0;
    for (int32_t i = 0; i < cells; ++i) {
        shut += closed(g.cells[i]) ? 1 : 0;
        flags += g.cells[i].state == CELL_FLAG ? 1 : 0;
    }
    if (shut == 0) return {};
    // With 10 mines, 2 flags and 40 closed cells this is 200. The return above prevents a division
    // by zero.
    const int32_t open_risk = 1000 * (g.mines - flags) / shut;
    for (int32_t i = 0; i < cells; ++i) risk[i] = -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = 1000 * ks[i].need / ks[i].count;
        for (int32_t c = 0; c < ks[i].count; ++c)
            if (r > risk[ks[i].cells[c]]) risk[ks[i].cells[c]] = r;
    }
    int32_t low = 1 << 30, ties = 0;
    for (int32_t i = 0; i < cells; ++i) {
        if (!closed(g.cells[i])) continue;
        if (risk[i] < 0) risk[i] = open_risk;
        if (risk[i] < low) low = risk[i], ties = 0;
        if (risk[i] == low) ties += 1;
    }
    // At least one closed cell exists here, so `ties` is not zero. The second pass counts down to
    // the picked one.
    int32_t pick = int32_t(random % uint32_t(ties));
    for (int32_t i = 0; i < cells; ++i) {
        if (!closed(g.cells[i]) || risk[i] != low) continue;
        if (pick-- == 0) return {move_kind::open, i % g.cols, i / g.cols};
    }
    return {};
}

}  // namespace

void player::extra(int64_t game_index) {
    // A different use of the menu, the bar or the quit dialog per game.
    switch (game_index % 6) {
        case 0:
            menu(MENU_CLOCK);
            break;
        case 1:
            menu(MENU_STATISTICS);
            break;
        case 2:
            tap(KEY_CODE_BACK);
            if (ivhost::top_overlay() == ivhost::overlay_kind::dialog) {
                ivhost::dialog_cancel();
                stats.overlay_inputs += 1;
            }
            break;
        case 3:
            menu(MENU_CLOSE);
            break;
        case 4:
            menu(MENU_QUESTION);
            break;
        default:
            menu(0);
            break;
    }
}

void player::next_game(int64_t game_index) {
    switch (game_index % 3) {
        case 0:
            hold(KEY_CODE_MENU, LONG_PRESS_MS + 50);
            break;
        case 1:
            // Up to the bar, over to the face, OK.
            move_to(g_game.cursor_x, 0);
            tap(KEY_CODE_UP);
            // Testing bar_focus each time ends the loop if the focus leaves the bar.
            while (g_game.bar_focus && g_game.bar_selection < BAR_NEW_GAME && tap(KEY_CODE_RIGHT)) {
            }
            while (g_game.bar_focus && g_game.bar_selection > BAR_NEW_GAME && tap(KEY_CODE_LEFT)) {
            }
            tap(KEY_CODE_OK);
            break;
        default:
            menu(MENU_NEW_GAME);
            break;
    }
}

void player::play_game(int64_t action_budget) {
    const game_state& g = g_game;
    const int64_t game_index = stats.games;
    // Checked only between moves, so a long walk can overshoot the budget.
    const int64_t stop_at = stats.actions + action_budget;
    bool extra_done = false;
    while (g.phase != PHASE_WON && g.phase != PHASE_LOST && stats.actions < stop_at) {
        if (ivhost::top_overlay() != ivhost::overlay_kind::none) {
            // Nothing the player meant to leave open; close it and go on.
            if (!ivhost::message_dismiss() && !ivhost::dialog_cancel()) ivhost::menu_cancel();
            stats.overlay_inputs += 1;
            continue;
        }
        // Runs once per game, normally before the first move; the Back key case waits until play
        // has begun.
        if (!extra_done && (g.phase == PHASE_PLAYING || game_index % 6 != 2)) {
            extra_done = true;
            extra(game_index);
            continue;
        }
        move m;
        if (g.phase == PHASE_READY) {
            // No number is open yet, so the cell under the cursor is as good as another.
            m = {move_kind::open, g.cursor_x, g.cursor_y};
        } else {
            m = sure_move(g);
        }
        // The generator advances only when a guess is needed.
        if (m.kind == move_kind::none) m = guess(g, next_random());
        if (m.kind == move_kind::none) break;
        move_to(m.x, m.y);
        if (m.kind == move_kind::flag) {
            hold(KEY_CODE_OK, LONG_PRESS_MS + 50);
        } else {
            tap(KEY_CODE_OK);
        }
    }
    if (g.phase == PHASE_WON) stats.won += 1;
    if (g.phase == PHASE_LOST) stats.lost += 1;
    stats.games += 1;
    // A game cut short by the budget still counts as played, but neither won nor lost, and its
    // board is left in place.
    if (stats.actions < stop_at) next_game(game_index);
}

}  // namespace quarn_bench
