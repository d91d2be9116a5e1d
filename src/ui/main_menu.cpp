#include "ui/main_menu.h"

#include <stdio.h>

#include "game/game_state.h"
#include "ui/texts.h"

char question_label[MENU_LABEL_SIZE];
char clock_label[MENU_LABEL_SIZE];

// Texts are filled in at each opening, in the language of that moment.
menu_item main_menu[MAIN_MENU_ITEMS] = {
    {MENU_ITEM_TITLE, 0, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_NEW_GAME, nullptr, nullptr},
    {MENU_ITEM_SUBMENU, MENU_DIFFICULTY, nullptr, difficulty_submenu},
    {MENU_ITEM_COMMAND, MENU_QUESTION, question_label, nullptr},
    {MENU_ITEM_COMMAND, MENU_CLOCK, clock_label, nullptr},
    {MENU_ITEM_COMMAND, MENU_LANGUAGE, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_ROTATE, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_STATISTICS, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_KEY_TEST, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_ABOUT, nullptr, nullptr},
    {MENU_ITEM_SEPARATOR, 0, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_CLOSE, nullptr, nullptr},
    {MENU_ITEM_COMMAND, MENU_QUIT, nullptr, nullptr},
    {MENU_ITEM_END, 0, nullptr, nullptr},
};

menu_item difficulty_submenu[DIFFICULTY_MENU_ITEMS];

namespace {

// Label of a fixed-text item by its id; null for items that keep theirs.
const char* label_for(int32_t id) {
    switch (id) {
        case MENU_NEW_GAME:
            return get_text(TEXT_NEW_GAME);
        case MENU_DIFFICULTY:
            return get_text(TEXT_DIFFICULTY);
        case MENU_LANGUAGE:
            return get_text(TEXT_LANGUAGE);
        case MENU_ROTATE:
            return get_text(TEXT_ROTATE);
        case MENU_STATISTICS:
            return get_text(TEXT_STATISTICS);
        case MENU_KEY_TEST:
            return get_text(TEXT_KEY_TEST);
        case MENU_ABOUT:
            return get_text(TEXT_ABOUT);
        case MENU_CLOSE:
            return get_text(TEXT_CLOSE_MENU);
        case MENU_QUIT:
            return get_text(TEXT_QUIT_GAME);
        default:
            return nullptr;
    }
}

// The formats come from the text tables, so they cannot be literals.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void format_option(char* label, uint32_t format, int32_t on) {
    snprintf(label, MENU_LABEL_SIZE, get_text(format), get_text(on != 0 ? TEXT_ON : TEXT_OFF));
}
#pragma GCC diagnostic pop

}  // namespace

void build_main_menu() {
    const int32_t english = get_language() == LANG_ENGLISH ? 1 : 0;
    format_option(question_label, TEXT_QUESTION_LABEL, g_game.question);
    format_option(clock_label, TEXT_CLOCK_LABEL, g_game.timer);
    for (int32_t i = 0; i < MAIN_MENU_ITEMS && main_menu[i].type != MENU_ITEM_END; ++i) {
        const char* label = label_for(main_menu[i].id);
        if (label != nullptr) {
            main_menu[i].text = label;
        } else if (main_menu[i].type == MENU_ITEM_TITLE) {
            main_menu[i].text = get_text(TEXT_TITLE);
        }
    }
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        difficulty_submenu[d].type = MENU_ITEM_COMMAND;
        difficulty_submenu[d].id = static_cast<int16_t>(MENU_DIFFICULTY + d);
        difficulty_submenu[d].text = difficulty_name(static_cast<uint32_t>(d), english);
        difficulty_submenu[d].submenu = nullptr;
    }
    difficulty_submenu[DIFFICULTY_COUNT] = menu_item{MENU_ITEM_END, 0, nullptr, nullptr};
}
