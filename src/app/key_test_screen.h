// The key test screen: shows the raw code and kind of every key event and
// takes all keys while it is on.
#pragma once

#include <stdint.h>

// 1 while the key test screen is shown.
extern int32_t key_test;

// Paints the whole screen for a key code and an event text (null shows "-").
void key_test_screen(int32_t code, const char* text);
// Turns the screen on: stops the play clock and shows code 0, "-".
void key_test_enter();
// A key event (press, release or repeat) while the screen is on; gives 1.
int key_test_key(int type, int code);
// A key event after the screen was left by a repeat: 1 when it belongs to
// that hold (its further repeats and its release), which then does nothing;
// 0 for every other event, which plays as usual.
int key_test_hold_event(int type, int code);
// Forgets such a hold, as at load.
void key_test_hold_reset();
