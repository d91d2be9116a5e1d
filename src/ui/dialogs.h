// The statistics and About messages and the quit confirmation.
#pragma once

#include <stdint.h>

constexpr int32_t STATISTICS_TEXT_SIZE = 512;
constexpr int32_t ABOUT_TEXT_SIZE = 640;

// Builds the statistics text into buf (size bytes); gives its length.
int32_t format_statistics(char* buf, int32_t size);
void show_statistics();
void show_about();
void confirm_quit();
void quit_dialog_handler(int button);
