// The one command path: the player's actions (keys and the header's
// buttons) and the main menu's commands turned into game operations, the
// play clock that keeps the header's time current, and the end-of-game
// messages.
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

// The header counts whole seconds, but each repaint is an e-ink update and a
// step towards the next full refresh, so the clock catches up every 5 s.
constexpr int32_t PLAY_CLOCK_MS = 5000;

// 1 exactly while the "quarn_tick" timer is armed.
extern int32_t clock_armed;

// Codes outside 1..9 do nothing.
void do_action(int32_t action);
// The "quarn_tick" timer procedure.
void play_clock_tick();
// Does nothing while the clock is not armed.
void stop_play_clock();

// Builds the main menu in the current language and opens it.
void open_main_menu();
// InkView's menu procedure: runs the command of the chosen item.
void menu_handler(int id);

// Formats the win text for a play time into buf (cut to size); gives the
// length snprintf reports.
int32_t format_win_text(char* buf, int32_t size, int32_t seconds);
