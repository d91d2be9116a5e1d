// A small app of its own for exercising the stand-in and the runner without
// the game: every key does one thing that the tests can see.
//   ok     fills a black square at (0, 0) and pushes it black-and-white
//   menu   opens a menu with a submenu;   back  opens a quit dialog
//   up     shows a message box (3 s);     down  arms a ticking timer (1 s, 3 runs)
//   left   draws without pushing;         right calls CloseApp at once
//   0x19   clears the ticking timer
// Key presses are counted and the count is kept in a settings file; key
// repeats are counted too.
#include "test_app.h"

#include <cstdio>
#include <string>

#include "json_writer.h"
#include "platform/inkview_app.h"
#include "platform/inkview_screen.h"

namespace test_app {
namespace {

const char* const settings_path = "/mnt/ext1/system/config/test_app.cfg";

int presses = 0, repeats = 0, saved_presses = -1, last_menu = 0, last_dialog = 0, ticks = 0;
int last_event = 0, starts = 0;
int font_opened = -1;  // the last paint: 1 a font opened, 0 none
std::string language;
bool has_language = false;

menu_item sub_items[] = {
    {MENU_ITEM_COMMAND, 10, "Ten", nullptr},
    {MENU_ITEM_COMMAND, 11, "Eleven", nullptr},
    {MENU_ITEM_END, 0, nullptr, nullptr},
};

menu_item items[] = {
    {MENU_ITEM_TITLE, 0, "Test \"menu\"", nullptr}, {MENU_ITEM_COMMAND, 1, "One", nullptr},
    {MENU_ITEM_SUBMENU, 10, "Sub", sub_items},      {MENU_ITEM_SEPARATOR, 0, nullptr, nullptr},
    {MENU_ITEM_COMMAND, 3, "Quit", nullptr},        {MENU_ITEM_END, 0, nullptr, nullptr},
};

void paint() {
    ClearScreen();
    FillArea(0, 0, ScreenWidth(), 40, 0x404040);
    inkview_font* f = OpenFont("LiberationSans", 24, 1);
    font_opened = f ? 1 : 0;
    if (f) {
        SetFont(f, 0x000000);
        DrawTextRect(0, 60, ScreenWidth(), 40, "Test app – Привет", 0x22);
        CloseFont(f);
    }
    FullUpdateHQ();
}

void tick() {
    ++ticks;
    if (ticks < 3) SetHardTimer("test_tick", tick, 1000);
}

void on_menu(int id) {
    last_menu = id;
    if (id == 3) CloseApp();
}

void on_dialog(int button) {
    last_dialog = button;
    if (button == 1) CloseApp();
}

void load() {
    presses = 0;
    saved_presses = -1;
    if (inkview_config* c = OpenConfig(settings_path, nullptr)) {
        saved_presses = ReadInt(c, "presses", -1);
        if (saved_presses > 0) presses = saved_presses;
        CloseConfig(c);
    }
    inkview_config* g = GetGlobalConfig();
    const char* l = g ? ReadString(g, "language", nullptr) : nullptr;
    has_language = l != nullptr;
    language = l ? l : "";
}

void save() {
    if (inkview_config* c = OpenConfig(settings_path, nullptr)) {
        WriteInt(c, "presses", presses);
        SaveConfig(c);
        CloseConfig(c);
    }
}

void key(int code) {
    ++presses;
    switch (code) {
        case KEY_CODE_OK:
            FillArea(0, 0, 50, 50, 0x000000);
            PartialUpdateBW(0, 0, 50, 50);
            break;
        case KEY_CODE_MENU:
            OpenMenu(items, 1, ScreenWidth() / 2 - 120, 60, on_menu);
            break;
        case KEY_CODE_BACK:
            Dialog(2, "Test", "Quit?", "Yes", "No", on_dialog);
            break;
        case KEY_CODE_UP:
            Message(1, "Note", "A message\nof two lines", 3000);
            break;
        case KEY_CODE_DOWN:
            ticks = 0;
            SetHardTimer("test_tick", tick, 1000);
            break;
        case KEY_CODE_LEFT:
            FillArea(55, 7, 3, 3, 0x000000);
            break;
        case KEY_CODE_RIGHT:
            CloseApp();
            break;
        case KEY_CODE_NEXT:
            ClearTimer(tick);
            break;
        case KEY_CODE_PREV:  // the grey band again, unchanged, in black and white
            PartialUpdateBW(0, 0, ScreenWidth(), 40);
            break;
        default:
            break;
    }
}

}  // namespace

int handler(int type, int par1, int) {
    last_event = type;
    switch (type) {
        case EVT_START:
            ++starts;
            load();
            return 0;
        case EVT_SHOW:
        case EVT_ORIENTATION:
            paint();
            return 0;
        case EVT_EXIT:
            ClearTimer(tick);
            save();
            return 0;
        case EVT_KEY_PRESS:
            key(par1);
            return 1;
        case EVT_KEY_REPEAT:
            ++repeats;
            return 1;
        case EVT_KEY_RELEASE:
            return 1;
        default:
            return 0;
    }
}

void write_state(std::string& o) {
    json::field(o, "presses", presses);
    json::field(o, "repeats", repeats);
    json::field(o, "saved_presses", saved_presses);
    json::field(o, "last_menu", last_menu);
    json::field(o, "last_dialog", last_dialog);
    json::field(o, "ticks", ticks);
    json::field(o, "font", font_opened);
    json::field(o, "now", platform_now());
    json::field(o, "width", ScreenWidth());
    json::field(o, "height", ScreenHeight());
    json::text_field(o, "language", has_language ? language.c_str() : nullptr);
}

void on_load() {
    last_menu = last_dialog = ticks = repeats = 0;
}

}  // namespace test_app
