// Options and per-difficulty records in the reader's configuration file.
#pragma once

#include <stdint.h>

constexpr char SETTINGS_PATH[] = "/mnt/ext1/system/config/quarn.cfg";

// One key of the file. A record's key is its stem and the difficulty's
// number (best0, played3); an option's is the stem alone. A value outside
// low..high is one the game never wrote, and is read as if absent; where
// absent is outside the range too, the key leaves the value as it was.
struct setting {
    const char* stem;
    int32_t per_difficulty;
    int32_t absent;  // what a missing key reads as
    int32_t low, high;
    int32_t* at;  // the value; a record's for difficulty d is at[d]
};

// Every key the game reads and writes, in the order a save writes them: the
// options, then each difficulty's records.
extern const setting settings_table[];
extern const int32_t SETTINGS_TABLE_SIZE;

// The key of row s for difficulty d (ignored for an option), in buf.
void setting_key(const setting* s, int32_t d, char* buf, uint32_t size);

// Reads the file into g_game and the language; a file that does not open
// changes nothing.
void load_settings();
// Writes the options and every difficulty's records; a failed save keeps
// memory as it is, so the next save tries again.
void save_settings();
