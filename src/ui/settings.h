// Options and per-difficulty records in the reader's configuration file.
#pragma once

constexpr char SETTINGS_PATH[] = "/mnt/ext1/system/config/quarn.cfg";

// Reads the file into g_game and the language; a file that does not open
// changes nothing.
void load_settings();
// Writes the options and every difficulty's records; a failed save keeps
// memory as it is, so the next save tries again.
void save_settings();
