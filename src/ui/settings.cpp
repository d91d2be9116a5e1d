#include "ui/settings.h"

#include <stdint.h>
#include <stdio.h>

#include "game/game_state.h"
#include "platform/inkview_app.h"
#include "ui/texts.h"

namespace {

constexpr int32_t KEY_SIZE = 32;
constexpr int32_t ANY_LOW = INT32_MIN;
constexpr int32_t ANY_HIGH = INT32_MAX;

// The language is ui/texts' own; the file's value passes through here,
// -1 while the file gives none.
int32_t file_language = -1;

bool in_range(const setting* s, int32_t v) {
    return v >= s->low && v <= s->high;
}

int32_t rows_of(int32_t per_difficulty) {
    int32_t n = 0;
    for (int32_t i = 0; i < SETTINGS_TABLE_SIZE; ++i) {
        if (settings_table[i].per_difficulty == per_difficulty) ++n;
    }
    return n;
}

const setting* nth_row(int32_t per_difficulty, int32_t n) {
    for (int32_t i = 0; i < SETTINGS_TABLE_SIZE; ++i) {
        if (settings_table[i].per_difficulty != per_difficulty) continue;
        if (n-- == 0) return &settings_table[i];
    }
    return nullptr;
}

// The k-th key a save writes, the options first, then each difficulty's
// records, each in the table's order; false past the last.
bool key_at(int32_t k, const setting** row, int32_t* d) {
    const int32_t options = rows_of(0);
    const int32_t records = rows_of(1);
    if (k < 0 || k >= options + records * DIFFICULTY_COUNT) return false;
    if (k < options) {
        *row = nth_row(0, k);
        *d = 0;
    } else {
        *row = nth_row(1, (k - options) % records);
        *d = (k - options) / records;
    }
    return true;
}

// More wins than games would be shown as it stands.
void keep_records_consistent(int32_t d) {
    if (g_game.won[d] > g_game.played[d]) g_game.won[d] = g_game.played[d];
}

// Whether the file we would save over already holds a value of ours: read
// with two defaults, a key is present when either read gives a stored value.
bool holds_our_values(inkview_config* cfg) {
    const setting* s = nullptr;
    int32_t d = 0;
    char key[KEY_SIZE];
    for (int32_t k = 0; key_at(k, &s, &d); ++k) {
        setting_key(s, d, key, KEY_SIZE);
        if (ReadInt(cfg, key, 0) != 0 || ReadInt(cfg, key, 1) != 1) return true;
    }
    return false;
}

// Set when the start could not open the file: the game then plays on the
// first start's values, which must not replace records it never read.
int32_t settings_unread = 0;

}  // namespace

// A best time below 1 s would beat every win and so lock the record for
// good; a count below zero was never written. The language's absent -1 is
// outside its range, so a file without one leaves the reader's.
const setting settings_table[] = {
    {"difficulty", 0, 0, 0, DIFFICULTY_COUNT - 1, &g_game.difficulty},
    {"question", 0, 1, ANY_LOW, ANY_HIGH, &g_game.question},
    {"timer", 0, 1, ANY_LOW, ANY_HIGH, &g_game.timer},
    {"language", 0, -1, 0, 1, &file_language},
    {"best", 1, 0, 0, ANY_HIGH, g_game.best},
    {"played", 1, 0, 0, ANY_HIGH, g_game.played},
    {"won", 1, 0, 0, ANY_HIGH, g_game.won},
};
const int32_t SETTINGS_TABLE_SIZE =
    static_cast<int32_t>(sizeof settings_table / sizeof settings_table[0]);

void setting_key(const setting* s, int32_t d, char* buf, uint32_t size) {
    if (s->per_difficulty != 0) {
        snprintf(buf, size, "%s%d", s->stem, static_cast<int>(d));
    } else {
        snprintf(buf, size, "%s", s->stem);
    }
}

void load_settings() {
    inkview_config* cfg = OpenConfig(SETTINGS_PATH, nullptr);
    settings_unread = cfg == nullptr ? 1 : 0;
    if (cfg == nullptr) return;
    file_language = -1;
    const setting* s = nullptr;
    int32_t d = 0;
    char key[KEY_SIZE];
    for (int32_t k = 0; key_at(k, &s, &d); ++k) {
        setting_key(s, d, key, KEY_SIZE);
        const int32_t v = ReadInt(cfg, key, s->absent);
        if (in_range(s, v)) {
            s->at[d] = v;
        } else if (in_range(s, s->absent)) {
            s->at[d] = s->absent;
        }
    }
    CloseConfig(cfg);
    if (file_language >= 0) set_language(file_language);
    for (d = 0; d < DIFFICULTY_COUNT; ++d) keep_records_consistent(d);
}

void save_settings() {
    inkview_config* cfg = OpenConfig(SETTINGS_PATH, nullptr);
    // Memory keeps every value, so a later save tries again.
    if (cfg == nullptr) return;
    if (settings_unread != 0) {
        if (holds_our_values(cfg)) {
            CloseConfig(cfg);
            return;
        }
        // Nothing of ours there (a first start whose file the reader could
        // not open yet): from now on this run's values are the file's.
        settings_unread = 0;
    }
    file_language = get_language();
    const setting* s = nullptr;
    int32_t d = 0;
    char key[KEY_SIZE];
    for (int32_t k = 0; key_at(k, &s, &d); ++k) {
        setting_key(s, d, key, KEY_SIZE);
        WriteInt(cfg, key, s->at[d]);
    }
    SaveConfig(cfg);
    CloseConfig(cfg);
}
