// The text tables and the language choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/game_state.h"
#include "ui/texts.h"

namespace {

// One expected row: the text index with its exact wording in the English and Russian tables. The
// index is stored in the row, so rows may stand in any order; the test marks each index it meets
// to find one that has no row.
struct text_case {
    uint32_t index;
    const char* en;
    const char* ru;
};

// Every text of both tables, byte for byte, except the About body.
const text_case k_texts[] = {
    {TEXT_TITLE, "Minesweeper", "Сапёр"},
    {TEXT_WIN_RECORD, "Field cleared in %d s.\nNew record!",
     "Поле разминировано за %d с.\nНовый рекорд!"},
    {TEXT_WIN_BEST, "Field cleared in %d s.\nBest time: %d s.",
     "Поле разминировано за %d с.\nЛучшее время: %d с."},
    {TEXT_WIN, "Field cleared in %d s.", "Поле разминировано за %d с."},
    {TEXT_LOSS, "Boom! Game over.\nMenu (long press) - new game.",
     "Взрыв! Игра окончена.\nMenu (долгое нажатие) - новая игра."},
    {TEXT_NEW_GAME, "New game", "Новая игра"},
    {TEXT_DIFFICULTY, "Difficulty", "Сложность"},
    {TEXT_QUESTION_LABEL, "\"?\" mark: %s", "Знак \"?\": %s"},
    {TEXT_CLOCK_LABEL, "Timer: %s", "Таймер: %s"},
    {TEXT_LANGUAGE, "Язык: Русский", "Language: English"},
    {TEXT_ROTATE, "Rotate screen", "Повернуть экран"},
    {TEXT_STATISTICS, "Statistics", "Статистика"},
    {TEXT_KEY_TEST, "Key test", "Тест клавиш"},
    {TEXT_ABOUT, "About", "О программе"},
    {TEXT_CLOSE_MENU, "Close menu", "Закрыть меню"},
    {TEXT_QUIT_GAME, "Quit game", "Выход из игры"},
    {TEXT_ON, "on", "вкл"},
    {TEXT_OFF, "off", "выкл"},
    {TEXT_STATISTICS_TITLE, "Statistics", "Статистика"},
    {TEXT_STATISTICS_LINE, "%s: games %d, won %d, record %s\n",
     "%s: игр %d, побед %d, рекорд %s\n"},
    {TEXT_BEST_TIME, "%d s", "%d с"},
    {TEXT_QUIT_QUESTION, "Quit the game?", "Выйти из игры?"},
    {TEXT_YES, "Yes", "Да"},
    {TEXT_NO, "No", "Нет"},
    {TEXT_KEY_PRESS, "press", "нажатие"},
    {TEXT_KEY_REPEAT, "repeat", "повтор"},
    {TEXT_KEY_RELEASE, "release", "отпускание"},
    {TEXT_KEY_CODE, "code: %d", "код: %d"},
    {TEXT_KEY_EVENT, "event: %s", "событие: %s"},
    {TEXT_KEY_TEST_EXIT, "exit - the Back key", "выход - кнопка Back или Назад"},
    {TEXT_HINT, "OK - open, long OK - flag, up - buttons",
     "OK - открыть, долгое OK - флаг, вверх - кнопки"},
};

// Adjacent literals join into one string, so the lone "\n" after the README line ends that line
// and the next one makes the empty fourth line. The last line has no "\n", which leaves nine line
// breaks for ten lines.
const char k_about_en[] =
    "Classic minesweeper for PocketBook.\n"
    "Author: the quarn developers\n"
    "quarn (see README)"
    "\n"
    "\n"
    "Arrows - cursor\n"
    "OK - open a cell\n"
    "OK (hold) - flag\n"
    "OK on a number - open neighbours\n"
    "Up from the top row - button bar\n"
    "On the bar: menu, new game, exit";

// Must keep the same line structure as the English body, because one set of line checks runs over
// both.
const char k_about_ru[] =
    "Классический сапёр для PocketBook.\n"
    "Автор: разработчики quarn\n"
    "quarn (see README)"
    "\n"
    "\n"
    "Стрелки - курсор\n"
    "OK - открыть клетку\n"
    "OK (удерживать) - флаг\n"
    "OK на цифре - открыть соседей\n"
    "Вверх с первой строки - панель кнопок\n"
    "На панели: меню, новая игра, выход";

class texts : public ::testing::Test {
  protected:
    // The chosen language outlives a test, so each test in this fixture hands English on to the
    // next. The check of the starting language in language_choice_and_switching relies on this
    // when other tests ran first.
    void TearDown() override { set_language(LANG_ENGLISH); }
};

TEST_F(texts, both_tables_hold_every_text_byte_for_byte) {
    bool seen[TEXT_COUNT] = {};
    for (const text_case& c : k_texts) {
        SCOPED_TRACE(c.index);
        // Has to come before the write to seen, which has TEXT_COUNT elements; a failed ASSERT
        // leaves the test at once.
        ASSERT_LT(c.index, TEXT_COUNT);
        seen[c.index] = true;
        ASSERT_NE(text_table_en[c.index], nullptr);
        ASSERT_NE(text_table_ru[c.index], nullptr);
        EXPECT_STREQ(text_table_en[c.index], c.en);
        EXPECT_STREQ(text_table_ru[c.index], c.ru);
        // Reads the same entry again through get_text, which takes no language argument and so
        // depends on the set_language call just before it.
        set_language(LANG_ENGLISH);
        EXPECT_STREQ(get_text(c.index), c.en);
        set_language(LANG_RUSSIAN);
        EXPECT_STREQ(get_text(c.index), c.ru);
    }
    // The About body has no row in k_texts, since its own test compares it.
    seen[TEXT_ABOUT_BODY] = true;
    // Catches a text index that was added without a row in k_texts, which the loop over the rows
    // could not notice.
    for (uint32_t i = 0; i < TEXT_COUNT; ++i) EXPECT_TRUE(seen[i]) << "index " << i;
}

TEST_F(texts, about_body_is_ten_lines_without_a_final_newline) {
    const struct {
        const char* text;
        const char* expected;
        const char* author_line;
    } cases[] = {
        {text_table_en[TEXT_ABOUT_BODY], k_about_en, "Author: the quarn developers"},
        {text_table_ru[TEXT_ABOUT_BODY], k_about_ru, "Автор: разработчики quarn"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.text, nullptr);
        EXPECT_STREQ(c.text, c.expected);
        const std::string body = c.text;
        int newlines = 0;
        for (char ch : body) newlines += ch == '\n' ? 1 : 0;
        EXPECT_EQ(newlines, 9);
        EXPECT_NE(body.back(), '\n');
        // Lines 2 and 3 name the author and the project's home; line 4 is empty.
        const size_t l2 = body.find('\n') + 1;
        // Each search starts at the previous line's start, and + 1 steps over the line break
        // found. In the English body l2 is 36, l3 is 65 and l4 is 84.
        const size_t l3 = body.find('\n', l2) + 1;
        const size_t l4 = body.find('\n', l3) + 1;
        // The extra - 1 drops the line break from the length: 65 - 36 - 1 = 28, the length of the
        // English author line. Offsets and lengths count bytes, which also holds for the Cyrillic
        // text.
        EXPECT_EQ(body.substr(l2, l3 - l2 - 1), c.author_line);
        EXPECT_EQ(body.substr(l3, l4 - l3 - 1), "quarn (see README)");
        EXPECT_EQ(body[l4], '\n');
    }
}

TEST_F(texts, statistics_item_and_title_are_one_text) {
    // EXPECT_EQ on two char pointers compares addresses, not characters, so both entries must
    // point to the same string; an equal copy is not enough.
    EXPECT_EQ(text_table_en[TEXT_STATISTICS], text_table_en[TEXT_STATISTICS_TITLE]);
    EXPECT_EQ(text_table_ru[TEXT_STATISTICS], text_table_ru[TEXT_STATISTICS_TITLE]);
}

TEST_F(texts, index_past_the_table_gives_the_empty_text) {
    for (int32_t lang : {LANG_ENGLISH, LANG_RUSSIAN}) {
        set_language(lang);
        // 32 is the first index past the table. The cast of -1 gives 4294967295, the largest
        // uint32_t, which a signed comparison would take for a negative number and let through an
        // upper bound check.
        for (uint32_t index : {32u, 33u, 1000u, static_cast<uint32_t>(-1)}) {
            const char* t = get_text(index);
            ASSERT_NE(t, nullptr) << index;
            EXPECT_STREQ(t, "") << index;
        }
    }
}

TEST_F(texts, language_choice_and_switching) {
    EXPECT_EQ(get_language(), LANG_ENGLISH);
    // The order of the cases matters, as each starts from the language the one before left. After
    // 0 has stored Russian, 2 must give English, which shows that an unknown value selects English
    // and does not merely keep the current choice.
    const struct {
        int32_t value;
        int32_t stored;
    } cases[] = {{0, LANG_RUSSIAN},  {1, LANG_ENGLISH}, {7, LANG_ENGLISH},
                 {-1, LANG_ENGLISH}, {0, LANG_RUSSIAN}, {2, LANG_ENGLISH}};
    for (const auto& c : cases) {
        set_language(c.value);
        EXPECT_EQ(get_language(), c.stored) << c.value;
    }
    // The menu's switch: 1 - current.
    set_language(LANG_RUSSIAN);
    // Works because the two languages are 0 and 1: Russian gives 1 - 0 = 1, English, and the
    // second switch gives 1 - 1 = 0. The label names the language the switch would lead to, so the
    // English table holds the Russian wording.
    set_language(1 - get_language());
    EXPECT_STREQ(get_text(TEXT_LANGUAGE), "Язык: Русский");
    set_language(1 - get_language());
    EXPECT_STREQ(get_text(TEXT_LANGUAGE), "Language: English");
}

// Both of the first two bytes must match and whatever follows is ignored, so "russian" counts
// while " ru" and "r" do not. The bytes D2 D5 would be "RU" if their top bit were dropped, so that
// bit has to take part in the comparison.
TEST(detect_language, only_a_leading_ru_in_any_case_is_russian) {
    const struct {
        const char* text;
        int32_t lang;
    } cases[] = {
        {"ru", LANG_RUSSIAN},
        {"RU", LANG_RUSSIAN},
        {"rU", LANG_RUSSIAN},
        {"Ru", LANG_RUSSIAN},
        {"ru_RU", LANG_RUSSIAN},
        {"russian", LANG_RUSSIAN},
        {"r", LANG_ENGLISH},
        {"", LANG_ENGLISH},
        {"en", LANG_ENGLISH},
        {"uk", LANG_ENGLISH},
        {"ur", LANG_ENGLISH},
        {" ru", LANG_ENGLISH},
        {nullptr, LANG_ENGLISH},
        // Clearing bit 0x20 must not make other bytes look like letters.
        {"\x72\xf5", LANG_ENGLISH},  // 0xF5 & 0xDF = 0xD5, not 'U'
        {"\xd2\xd5", LANG_ENGLISH},
        {"r\x75", LANG_RUSSIAN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detect_language(c.text), c.lang) << (c.text ? c.text : "(null)");
    }
}

// The language comes in as an argument, so this test needs no set_language and no fixture. Any
// nonzero value means English, as 5 shows, and a difficulty of 4 or more falls back to the first
// name in the requested language.
TEST(difficulty_name, names_in_both_languages_and_out_of_range_is_beginner) {
    const struct {
        uint32_t d;
        int32_t english;
        const char* name;
    } cases[] = {
        {0, 1, "Beginner"},
        {1, 1, "Intermediate"},
        {2, 1, "Expert"},
        {3, 1, "Huge"},
        {0, 0, "Новичок"},
        {1, 0, "Любитель"},
        {2, 0, "Профи"},
        {3, 0, "Огромное"},
        {4, 1, "Beginner"},
        {4, 0, "Новичок"},
        {1000, 1, "Beginner"},
        {2, 5, "Expert"},
        {static_cast<uint32_t>(-1), 0, "Новичок"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(difficulty_name(c.d, c.english), c.name) << c.d << " " << c.english;
    }
}

}  // namespace
