#include "app/keys.h"

#include "app/actions.h"
#include "platform/inkview_app.h"

key_map_entry key_map[KEY_MAP_CAPACITY];

const int32_t key_action[LKEY_BACK] = {ACT_UP,   ACT_DOWN, ACT_LEFT, ACT_RIGHT,
                                       ACT_OPEN, ACT_MENU, ACT_QUIT};

key_press_state key_state;

namespace {

const key_map_entry* registered_map = nullptr;
int32_t registered_count = 0;

// The reader's keys, first the ones every model has, then the page and
// volume keys that double as arrows, then the extra Back keys.
const key_map_entry default_map[] = {
    {KEY_CODE_UP, LKEY_UP},       {KEY_CODE_DOWN, LKEY_DOWN},  {KEY_CODE_LEFT, LKEY_LEFT},
    {KEY_CODE_RIGHT, LKEY_RIGHT}, {KEY_CODE_OK, LKEY_OK},      {KEY_CODE_MENU, LKEY_MENU},
    {KEY_CODE_BACK, LKEY_BACK},   {KEY_CODE_PREV, LKEY_LEFT},  {KEY_CODE_NEXT, LKEY_RIGHT},
    {KEY_CODE_PREV2, LKEY_UP},    {KEY_CODE_NEXT2, LKEY_DOWN}, {KEY_CODE_PLUS, LKEY_UP},
    {KEY_CODE_MINUS, LKEY_DOWN},  {KEY_CODE_HOME, LKEY_BACK},  {KEY_CODE_BACKSPACE, LKEY_BACK},
};
static_assert(sizeof default_map / sizeof default_map[0] == KEY_MAP_ENTRIES,
              "KEY_MAP_ENTRIES counts the default map");

int32_t is_arrow(int32_t lkey) {
    return lkey >= LKEY_UP && lkey <= LKEY_RIGHT;
}

// The keys a hold does something else with, once it is long.
struct long_press {
    int32_t lkey;
    int32_t action;
};
constexpr long_press long_actions[] = {{LKEY_OK, ACT_MARK}, {LKEY_MENU, ACT_NEW_GAME}};

// ACT_NONE for a key without a long action.
int32_t long_action(int32_t lkey) {
    for (const long_press& l : long_actions) {
        if (l.lkey == lkey) return l.action;
    }
    return ACT_NONE;
}

}  // namespace

void fill_key_map() {
    for (int32_t i = 0; i < KEY_MAP_CAPACITY; ++i) {
        key_map[i].code = 0;
        key_map[i].lkey = LKEY_NONE;
    }
    for (int32_t i = 0; i < KEY_MAP_ENTRIES; ++i) key_map[i] = default_map[i];
}

void set_key_map(const key_map_entry* map, int32_t count) {
    registered_map = map;
    registered_count = map != nullptr ? count : 0;
}

int32_t map_key(int32_t code) {
    if (registered_count < 1) return LKEY_NONE;
    for (int32_t i = 0; i < registered_count; ++i) {
        if (registered_map[i].code == code) return registered_map[i].lkey;
    }
    return LKEY_NONE;
}

void key_state_reset() {
    key_state.key = 0;
    key_state.handled = 0;
    key_state.long_armed = 0;
}

int32_t key_state_press(int32_t lkey) {
    key_state.key = lkey;
    key_state.handled = 0;
    key_state.long_armed = 0;
    if (is_arrow(lkey)) return key_action[lkey - 1];
    // OK and Menu wait: the release or the hold decides.
    if (long_action(lkey) != ACT_NONE) key_state.long_armed = 1;
    return ACT_NONE;
}

int32_t key_state_repeat(int32_t lkey) {
    if (is_arrow(lkey)) {
        key_state.key = lkey;
        return key_action[lkey - 1];
    }
    const int32_t action = long_action(lkey);
    if (action != ACT_NONE) {
        key_state.key = lkey;
        if (key_state.handled == 1) return ACT_NONE;
        key_state.handled = 1;
        return action;
    }
    return ACT_NONE;
}

int32_t key_state_release(int32_t lkey) {
    const int32_t held = key_state.key;
    const int32_t handled = key_state.handled;
    key_state_reset();
    if (lkey != held) return ACT_NONE;
    if (handled == 1) return ACT_NONE;
    if (lkey == LKEY_OK || lkey == LKEY_MENU || lkey == LKEY_BACK) return key_action[lkey - 1];
    return ACT_NONE;
}

int32_t key_state_long() {
    if (key_state.handled == 1) return ACT_NONE;
    // An arrow or Back pressed after the OK or Menu that armed the timer has
    // no long action.
    const int32_t action = long_action(key_state.key);
    if (action != ACT_NONE) key_state.handled = 1;
    return action;
}

void long_press_timer() {
    do_action(key_state_long());
}
