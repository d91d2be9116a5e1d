/*
 * Translates the shell's table of rows into the item arrays that InkView's menu reads. Items hold
 * pointers to the label buffers and the submenu, not copies, which is why all of these are static.
 * A language or option change shows only after build_main_menu has run again.
 */
#include "ui/main_menu.h"

#include "game/game_state.h"
#include "ui/texts.h"

char question_label[MENU_LABEL_SIZE];
char clock_label[MENU_LABEL_SIZE];

// Filled in at each opening, in the language of that moment.
menu_item main_menu[MAIN_MENU_ITEMS];
menu_item difficulty_submenu[DIFFICULTY_MENU_ITEMS];

namespace {

void format_option(char* label, uint32_t format, int32_t on) {
    format_text(label, MENU_LABEL_SIZE, format, get_text(on != 0 ? TEXT_ON : TEXT_OFF));
}

}  // namespace

void build_main_menu(const menu_entry* entries, int32_t count) {
    const int32_t english = get_language() == LANG_ENGLISH ? 1 : 0;
    int32_t n = 0;
    // At most 13 rows are taken, so the end item has a slot even when the table is longer; further
    // rows are dropped.
    for (; n < count && n < MAIN_MENU_ITEMS - 1; ++n) {
        const menu_entry& e = entries[n];
        menu_item& item = main_menu[n];
        item.type = e.type;
        item.id = e.id;
        item.submenu = e.type == MENU_ITEM_SUBMENU ? difficulty_submenu : nullptr;
        if (e.label != nullptr) {
            // A row with a label but no option reads as "off".
            format_option(e.label, e.text, e.option != nullptr ? *e.option : 0);
            item.text = e.label;
        } else {
            item.text = e.text != MENU_NO_TEXT ? get_text(e.text) : nullptr;
        }
    }
    main_menu[n] = menu_item{MENU_ITEM_END, 0, nullptr, nullptr};
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        difficulty_submenu[d].type = MENU_ITEM_COMMAND;
        // Difficulty 2 gets id 112; the handler can subtract MENU_DIFFICULTY to get it back.
        difficulty_submenu[d].id = static_cast<int16_t>(MENU_DIFFICULTY + d);
        difficulty_submenu[d].text = difficulty_name(static_cast<uint32_t>(d), english);
        difficulty_submenu[d].submenu = nullptr;
    }
    difficulty_submenu[DIFFICULTY_COUNT] = menu_item{MENU_ITEM_END, 0, nullptr, nullptr};
}
