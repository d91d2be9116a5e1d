// The English and Russian text tables and the current language.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr int32_t LANG_RUSSIAN = 0;
constexpr int32_t LANG_ENGLISH = 1;

constexpr uint32_t TEXT_COUNT = 32;

constexpr uint32_t TEXT_TITLE = 0;
constexpr uint32_t TEXT_WIN_RECORD = 1;  // seconds
constexpr uint32_t TEXT_WIN_BEST = 2;    // seconds, best time
constexpr uint32_t TEXT_WIN = 3;         // seconds
constexpr uint32_t TEXT_LOSS = 4;
constexpr uint32_t TEXT_NEW_GAME = 5;
constexpr uint32_t TEXT_DIFFICULTY = 6;
constexpr uint32_t TEXT_QUESTION_LABEL = 7;  // TEXT_ON or TEXT_OFF
constexpr uint32_t TEXT_CLOCK_LABEL = 8;     // TEXT_ON or TEXT_OFF
constexpr uint32_t TEXT_LANGUAGE = 9;        // names the other language
constexpr uint32_t TEXT_ROTATE = 10;
constexpr uint32_t TEXT_STATISTICS = 11;
constexpr uint32_t TEXT_KEY_TEST = 12;
constexpr uint32_t TEXT_ABOUT = 13;
constexpr uint32_t TEXT_CLOSE_MENU = 14;
constexpr uint32_t TEXT_QUIT_GAME = 15;
constexpr uint32_t TEXT_ON = 16;
constexpr uint32_t TEXT_OFF = 17;
constexpr uint32_t TEXT_STATISTICS_TITLE = 18;
constexpr uint32_t TEXT_STATISTICS_LINE = 19;  // name, played, won, best-time text
constexpr uint32_t TEXT_BEST_TIME = 20;        // seconds
constexpr uint32_t TEXT_ABOUT_BODY = 21;
constexpr uint32_t TEXT_QUIT_QUESTION = 22;
constexpr uint32_t TEXT_YES = 23;
constexpr uint32_t TEXT_NO = 24;
constexpr uint32_t TEXT_KEY_PRESS = 25;
constexpr uint32_t TEXT_KEY_REPEAT = 26;
constexpr uint32_t TEXT_KEY_RELEASE = 27;
constexpr uint32_t TEXT_KEY_CODE = 28;   // key code
constexpr uint32_t TEXT_KEY_EVENT = 29;  // event name
constexpr uint32_t TEXT_KEY_TEST_EXIT = 30;
constexpr uint32_t TEXT_HINT = 31;

// Who wrote quarn and where it lives, as the About text shows them: the
// project's address when the build was given one (QUARN_HOME_URL, checked at
// configure), else a line that points to the README.
#define QUARN_AUTHOR_EN "the quarn developers"
#define QUARN_AUTHOR_RU "разработчики quarn"
#ifdef QUARN_HOME_URL
#define QUARN_HOME QUARN_HOME_URL
#else
#define QUARN_HOME "quarn (see README)"
#endif

extern const char* const text_table_en[TEXT_COUNT];
extern const char* const text_table_ru[TEXT_COUNT];

// Never null: "" for an index of TEXT_COUNT or more.
const char* get_text(uint32_t index);
// Formats text `index` of the current language with the values after it,
// as snprintf does (cut to fit buf); gives what snprintf gives.
int format_text(char* buf, size_t size, uint32_t index, ...);
int32_t get_language();
// Any non-zero value selects English.
void set_language(int32_t value);
// Russian when text begins with "ru" in any case, else English (also for null).
int32_t detect_language(const char* text);
// A difficulty past the table is taken as 0.
const char* difficulty_name(uint32_t d, int32_t english);
