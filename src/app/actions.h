// Actions: the player's intent turned into game operations, the play clock
// that keeps the header's time current, and the end-of-game messages.
#pragma once

#include <stdint.h>

constexpr int32_t ACT_NONE = 0;
constexpr int32_t ACT_UP = 1;
constexpr int32_t ACT_DOWN = 2;
constexpr int32_t ACT_LEFT = 3;
constexpr int32_t ACT_RIGHT = 4;
constexpr int32_t ACT_OPEN = 5;
constexpr int32_t ACT_MARK = 6;
constexpr int32_t ACT_MENU = 7;
constexpr int32_t ACT_NEW_GAME = 8;
constexpr int32_t ACT_QUIT = 9;

constexpr int32_t PLAY_CLOCK_MS = 5000;

// 1 exactly while the "quarn_tick" timer is armed.
extern int32_t clock_armed;

// Codes outside 1..9 do nothing.
void do_action(int32_t action);
// The "quarn_tick" timer procedure.
void play_clock_tick();
// Callers call it only while clock_armed is 1.
void stop_play_clock();

// Formats the win text for a play time into buf (cut to size); gives the
// length snprintf reports.
int32_t format_win_text(char* buf, int32_t size, int32_t seconds);
