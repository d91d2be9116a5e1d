// Hardware key codes folded onto logical keys, and the press-and-hold rules
// that tell a short press of OK or Menu from a long one.
#pragma once

#include <stdint.h>

// Logical keys; 0 is a code the map does not know.
constexpr int32_t LKEY_NONE = 0;
constexpr int32_t LKEY_UP = 1;
constexpr int32_t LKEY_DOWN = 2;
constexpr int32_t LKEY_LEFT = 3;
constexpr int32_t LKEY_RIGHT = 4;
constexpr int32_t LKEY_OK = 5;
constexpr int32_t LKEY_MENU = 6;
constexpr int32_t LKEY_BACK = 7;

constexpr int32_t KEY_MAP_CAPACITY = 32;
// Entries that start-up fills: the reader's keys.
constexpr int32_t KEY_MAP_ENTRIES = 15;
// How long OK or Menu must be held for the long action.
constexpr int32_t LONG_PRESS_MS = 550;

struct key_map_entry {
    int32_t code;
    int32_t lkey;
};

extern key_map_entry key_map[KEY_MAP_CAPACITY];

// Action of each logical key, indexed by logical key - 1.
extern const int32_t key_action[LKEY_BACK];

// Press in progress.
struct key_press_state {
    int32_t key;         // logical key being held; 0 when none
    int32_t handled;     // 1 once this hold gave its long action
    int32_t long_armed;  // 1 when the last press asked for the long-press timer
};

extern key_press_state key_state;

// Fills key_map with the reader's keys (does not register it).
void fill_key_map();
// Registers a table for map_key; a count below 1 makes every lookup give 0.
void set_key_map(const key_map_entry* map, int32_t count);
int32_t map_key(int32_t code);

void key_state_reset();
// Each gives an action code or 0.
int32_t key_state_press(int32_t lkey);
int32_t key_state_repeat(int32_t lkey);
int32_t key_state_release(int32_t lkey);
int32_t key_state_long();

// The "quarn_long" timer procedure.
void long_press_timer();
