// The real app on the stand-in, played by a deterministic player: what the
// traffic report, the instruction counts and the allocation check all run.
#pragma once

#include <cstdint>
#include <functional>

#include "game/game_state.h"
#include "inkview/host.h"

namespace quarn_bench {

// Panel updates the app asked for, by mode (index: partial, bw, full).
struct traffic {
    int64_t updates[3] = {0, 0, 0};
    int64_t pixels[3] = {0, 0, 0};
    void clear() { *this = traffic{}; }
};

int mode_index(ivhost::update_mode m);

// A new board of g's size whose only mines, placed, are a wall across row
// `wall`: a flood from the top-left corner then opens `wall` full rows.
void place_mine_wall(game_state* g, int32_t wall);

// One run of the app: a fresh stand-in, start and show, then input.
class session : public ivhost::observer {
  public:
    // handler null: the app's own event_handler.
    void start(int width, int height, int64_t clock_start, event_handler_proc handler = nullptr);
    void stop();
    void on_update(const ivhost::update_record& u) override;
    // Zeroes what a fresh load of the program would have zeroed (src/ code).
    virtual void on_load();

    traffic seen;
    // How the stand-in's panel takes partial updates in the next start.
    ivhost::panel_model panel = ivhost::panel_model::changed;
};

struct play_stats {
    int64_t actions = 0;         // inputs that reached the app
    int64_t overlay_inputs = 0;  // dismissals and cancels the stand-in's overlays took
    int64_t games = 0;
    int64_t won = 0;
    int64_t lost = 0;
};

// Plays from what the screen shows (open numbers, flags), never from where
// the mines are: sure flags and chords first, nearest to the cursor, else a
// seeded guess. Every game also uses the menu, the bar or the quit dialog,
// each game a different one.
class player {
  public:
    player(uint32_t seed, int think_ms) : rng_(seed ? seed : 1u), think_ms_(think_ms) {}

    // Chooses the difficulty through the main menu.
    void choose_difficulty(int32_t d);
    // Plays the board on the screen to its end and starts the next one;
    // stops early when the action budget runs out.
    void play_game(int64_t action_budget);

    play_stats stats;
    // Called after every action, once its think time has passed and the
    // messages it brought are closed: what the player then looks at.
    std::function<void()> after_action;

  private:
    // False when an overlay is up and the key would not reach the app.
    bool tap(int code);
    void hold(int code, int ms);
    void menu(int id);
    void after_input();
    void move_to(int32_t x, int32_t y);
    void extra(int64_t game_index);
    void next_game(int64_t game_index);
    uint32_t next_random();

    uint32_t rng_;
    int think_ms_;
};

}  // namespace quarn_bench
