// The main menu's contents: InkView's pop-up menu over one static item
// array, with the difficulty submenu. Opening it and the commands behind its
// items are the shell's (app/actions.h).
#pragma once

#include <stdint.h>

#include "game/game_state.h"
#include "platform/inkview_app.h"

constexpr int32_t MENU_NEW_GAME = 101;
// The submenu item; difficulty d is chosen as MENU_DIFFICULTY + d.
constexpr int32_t MENU_DIFFICULTY = 110;
constexpr int32_t MENU_QUESTION = 130;
constexpr int32_t MENU_CLOCK = 131;
constexpr int32_t MENU_LANGUAGE = 132;
constexpr int32_t MENU_ROTATE = 133;
constexpr int32_t MENU_STATISTICS = 134;
constexpr int32_t MENU_KEY_TEST = 135;
constexpr int32_t MENU_ABOUT = 136;
constexpr int32_t MENU_CLOSE = 137;
constexpr int32_t MENU_QUIT = 138;

static_assert(MENU_NEW_GAME < MENU_DIFFICULTY &&
                  MENU_DIFFICULTY + DIFFICULTY_COUNT <= MENU_QUESTION,
              "the difficulties' ids must not run into the other items'");

// What choosing an item does, with the event's reading of the clock.
using menu_command = void (*)(int32_t now);

// One row of the main menu's table (app/actions.cpp), from which the item
// array, its labels and the menu's handler follow. The title and the
// separator have id 0; the separator has no text. An option's text is a
// format, filled with "on" or "off" from `option` into `label`.
struct menu_entry {
    int16_t type;  // MENU_ITEM_*
    int16_t id;
    uint32_t text;         // a TEXT_* index, or MENU_NO_TEXT
    menu_command command;  // null: choosing it does nothing here
    const int32_t* option;
    char* label;
};

constexpr uint32_t MENU_NO_TEXT = 0xFFFFFFFFu;

// Room for the table's rows and the end item.
constexpr int32_t MAIN_MENU_ITEMS = 14;
// One item per difficulty and the end item.
constexpr int32_t DIFFICULTY_MENU_ITEMS = DIFFICULTY_COUNT + 1;
constexpr int32_t MENU_LABEL_SIZE = 48;

extern menu_item main_menu[MAIN_MENU_ITEMS];
extern menu_item difficulty_submenu[DIFFICULTY_MENU_ITEMS];
extern char question_label[MENU_LABEL_SIZE];
extern char clock_label[MENU_LABEL_SIZE];

// Rebuilds the items from the table, every label and the submenu in the
// current language.
void build_main_menu(const menu_entry* entries, int32_t count);
