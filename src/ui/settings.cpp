#include "ui/settings.h"

#include <stdint.h>
#include <stdio.h>

#include "game/game_state.h"
#include "platform/inkview_app.h"
#include "ui/texts.h"

namespace {

constexpr int32_t KEY_SIZE = 32;

void record_key(char* key, const char* stem, int32_t d) {
    snprintf(key, KEY_SIZE, "%s%d", stem, static_cast<int>(d));
}

// A record the game could never have written: a best time below 1 s would
// beat every win and so lock the record for good; counts below zero or more
// wins than games would be shown as they stand.
void keep_record_in_range(int32_t d) {
    if (g_game.best[d] < 0) g_game.best[d] = 0;
    if (g_game.played[d] < 0) g_game.played[d] = 0;
    if (g_game.won[d] < 0) g_game.won[d] = 0;
    if (g_game.won[d] > g_game.played[d]) g_game.won[d] = g_game.played[d];
}

// Whether the file we would save over already holds a value of ours: read
// with two defaults, a key is present when either read gives a stored value.
bool holds_our_values(inkview_config* cfg) {
    static const char* const fixed_keys[] = {"difficulty", "question", "timer", "language"};
    static const char* const record_stems[] = {"best", "played", "won"};
    for (const char* key : fixed_keys) {
        if (ReadInt(cfg, key, 0) != 0 || ReadInt(cfg, key, 1) != 1) return true;
    }
    char key[KEY_SIZE];
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        for (const char* stem : record_stems) {
            record_key(key, stem, d);
            if (ReadInt(cfg, key, 0) != 0 || ReadInt(cfg, key, 1) != 1) return true;
        }
    }
    return false;
}

// Set when the start could not open the file: the game then plays on the
// first start's values, which must not replace records it never read.
int32_t settings_unread = 0;

}  // namespace

void load_settings() {
    inkview_config* cfg = OpenConfig(SETTINGS_PATH, nullptr);
    settings_unread = cfg == nullptr ? 1 : 0;
    if (cfg == nullptr) return;
    g_game.difficulty = ReadInt(cfg, "difficulty", 0);
    g_game.question = ReadInt(cfg, "question", 1);
    g_game.timer = ReadInt(cfg, "timer", 1);
    // Only a real choice overrides the reader's language.
    const int32_t language = ReadInt(cfg, "language", -1);
    if (static_cast<uint32_t>(language) <= 1u) set_language(language);
    char key[KEY_SIZE];
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        record_key(key, "best", d);
        g_game.best[d] = ReadInt(cfg, key, 0);
        record_key(key, "played", d);
        g_game.played[d] = ReadInt(cfg, key, 0);
        record_key(key, "won", d);
        g_game.won[d] = ReadInt(cfg, key, 0);
        keep_record_in_range(d);
    }
    CloseConfig(cfg);
    if (static_cast<uint32_t>(g_game.difficulty) >= static_cast<uint32_t>(DIFFICULTY_COUNT)) {
        g_game.difficulty = 0;
    }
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
    WriteInt(cfg, "difficulty", g_game.difficulty);
    WriteInt(cfg, "question", g_game.question);
    WriteInt(cfg, "timer", g_game.timer);
    WriteInt(cfg, "language", get_language());
    char key[KEY_SIZE];
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        record_key(key, "best", d);
        WriteInt(cfg, key, g_game.best[d]);
        record_key(key, "played", d);
        WriteInt(cfg, key, g_game.played[d]);
        record_key(key, "won", d);
        WriteInt(cfg, key, g_game.won[d]);
    }
    SaveConfig(cfg);
    CloseConfig(cfg);
}
