#include "ui/texts.h"

#include <stdarg.h>
#include <stdio.h>

#include "game/game_state.h"
#include "ui/dialogs.h"

namespace {

// Stays English until set_language is called. save_settings stores this value, and load_settings
// passes a stored 0 or 1 back.
int32_t ui_language = LANG_ENGLISH;

// The statistics menu item and the statistics title are one text.
const char statistics_en[] = "Statistics";
const char statistics_ru[] = "Статистика";

}  // namespace

// Who wrote quarn and where it lives come from the header's constants, so the
// two About texts cannot drift apart on them.
#define ABOUT_EN                               \
    "Classic minesweeper for PocketBook.\n"    \
    "Author: " QUARN_AUTHOR_EN "\n" QUARN_HOME \
    "\n"                                       \
    "\n"                                       \
    "Arrows - cursor\n"                        \
    "OK - open a cell\n"                       \
    "OK (hold) - flag\n"                       \
    "OK on a number - open neighbours\n"       \
    "Up from the top row - button bar\n"       \
    "On the bar: menu, new game, exit"

#define ABOUT_RU                                                            \
    "Классический сапёр для PocketBook.\n"              \
    "Автор: " QUARN_AUTHOR_RU "\n" QUARN_HOME                               \
    "\n"                                                                    \
    "\n"                                                                    \
    "Стрелки - курсор\n"                                       \
    "OK - открыть клетку\n"                                    \
    "OK (удерживать) - флаг\n"                                \
    "OK на цифре - открыть соседей\n"                  \
    "Вверх с первой строки - панель кнопок\n" \
    "На панели: меню, новая игра, выход"

#define TITLE_EN "Minesweeper"
#define TITLE_RU "Сапёр"

#ifndef QUARN_VERSION
#error "QUARN_VERSION: the build passes the project's version"
#endif
// show_about puts the title and the version before the body in one buffer:
// a long address must not cut the body's last lines.
static_assert(sizeof(TITLE_EN " " QUARN_VERSION "\n" ABOUT_EN) <= ABOUT_TEXT_SIZE,
              "the English About text does not fit its buffer");
static_assert(sizeof(TITLE_RU " " QUARN_VERSION "\n" ABOUT_RU) <= ABOUT_TEXT_SIZE,
              "the Russian About text does not fit its buffer");

const char* const text_table_en[TEXT_COUNT] = {
    TITLE_EN,
    "Field cleared in %d s.\nNew record!",
    "Field cleared in %d s.\nBest time: %d s.",
    "Field cleared in %d s.",
    "Boom! Game over.\nMenu (long press) - new game.",
    "New game",
    "Difficulty",
    "\"?\" mark: %s",
    "Timer: %s",
    "Язык: Русский",
    "Rotate screen",
    statistics_en,
    "Key test",
    "About",
    "Close menu",
    "Quit game",
    "on",
    "off",
    statistics_en,
    "%s: games %d, won %d, record %s\n",
    "%d s",
    ABOUT_EN,
    "Quit the game?",
    "Yes",
    "No",
    "press",
    "repeat",
    "release",
    "code: %d",
    "event: %s",
    "exit - the Back key",
    "OK - open, long OK - flag, up - buttons",
};

const char* const text_table_ru[TEXT_COUNT] = {
    TITLE_RU,
    "Поле разминировано за %d с.\nНовый рекорд!",
    "Поле разминировано за %d с.\nЛучшее время: %d с.",
    "Поле разминировано за %d с.",
    "Взрыв! Игра окончена.\nMenu (долгое нажатие) - новая игра.",
    "Новая игра",
    "Сложность",
    "Знак \"?\": %s",
    "Таймер: %s",
    "Language: English",
    "Повернуть экран",
    statistics_ru,
    "Тест клавиш",
    "О программе",
    "Закрыть меню",
    "Выход из игры",
    "вкл",
    "выкл",
    statistics_ru,
    "%s: игр %d, побед %d, рекорд %s\n",
    "%d с",
    ABOUT_RU,
    "Выйти из игры?",
    "Да",
    "Нет",
    "нажатие",
    "повтор",
    "отпускание",
    "код: %d",
    "событие: %s",
    "выход - кнопка Back или Назад",
    "OK - открыть, долгое OK - флаг, вверх - кнопки",
};

// The result is never null: an index past the tables gives an empty string, and a null Russian
// entry falls back to the English one.
const char* get_text(uint32_t index) {
    if (index >= TEXT_COUNT) return "";
    const char* text = nullptr;
    if (ui_language == LANG_RUSSIAN) text = text_table_ru[index];
    if (text == nullptr) text = text_table_en[index];
    return text != nullptr ? text : "";
}

int32_t get_language() {
    return ui_language;
}

// Every non-zero value selects English and 0 selects Russian, so ui_language holds one of the two
// constants whatever is passed.
void set_language(int32_t value) {
    ui_language = value != 0 ? LANG_ENGLISH : LANG_RUSSIAN;
}

int32_t detect_language(const char* text) {
    if (text == nullptr) return LANG_ENGLISH;
    // Bytes, not chars: the reader's char is unsigned, the PC's signed.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    // Masking with 0xDF clears the bit that sets ASCII lower case apart: 'r' is 0x72 and becomes
    // 0x52, 'R'. An empty string fails here, so the second byte is read only when the first was a
    // letter. Only the first two bytes count, so "ru", "RU" and "ru_RU" all give Russian.
    if ((p[0] & 0xDFu) != 'R') return LANG_ENGLISH;
    if ((p[1] & 0xDFu) != 'U') return LANG_ENGLISH;
    return LANG_RUSSIAN;
}

const char* difficulty_name(uint32_t d, int32_t english) {
    // An unknown difficulty is shown as the first one, the same fallback load_settings uses for a
    // stored value out of range.
    if (d >= static_cast<uint32_t>(DIFFICULTY_COUNT)) d = 0;
    return english != 0 ? difficulty_table[d].name_en : difficulty_table[d].name_ru;
}

// The formats come from the text tables, so they cannot be literals; the one
// place that says so to the compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
int format_text(char* buf, size_t size, uint32_t index, ...) {
    va_list values;
    va_start(values, index);
    // vsnprintf returns the length the whole text would have had, without the terminator, so a
    // result of size or more means it was cut; a negative one means failure. format_statistics
    // depends on this. The compiler cannot check the arguments against the table's format, so
    // callers must match them, casting int32_t to int for %d.
    const int n = vsnprintf(buf, size, get_text(index), values);
    va_end(values);
    return n;
}
#pragma GCC diagnostic pop
