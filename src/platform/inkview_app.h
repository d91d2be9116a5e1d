// InkView application services that quarn uses: the main loop, timers,
// message boxes, the dialog, the pop-up menu, configuration files, the
// reader's global configuration, orientation and closing the application.
// On a reader these come from libinkview; on a PC from host/inkview.
#pragma once

#include <stdint.h>

extern "C" {

// Events delivered to the handler given to InkViewMain.
enum {
    EVT_START = 21,
    EVT_EXIT = 22,
    EVT_SHOW = 23,
    EVT_KEY_PRESS = 25,
    EVT_KEY_RELEASE = 26,
    EVT_KEY_REPEAT = 28,
    EVT_ORIENTATION = 32,
};

// Hardware key codes, as the first parameter of key events.
enum {
    KEY_CODE_BACKSPACE = 0x08,
    KEY_CODE_OK = 0x0A,
    KEY_CODE_UP = 0x11,
    KEY_CODE_DOWN = 0x12,
    KEY_CODE_LEFT = 0x13,
    KEY_CODE_RIGHT = 0x14,
    KEY_CODE_PLUS = 0x15,
    KEY_CODE_MINUS = 0x16,
    KEY_CODE_MENU = 0x17,
    KEY_CODE_PREV = 0x18,
    KEY_CODE_NEXT = 0x19,
    KEY_CODE_HOME = 0x1A,
    KEY_CODE_BACK = 0x1B,
    KEY_CODE_PREV2 = 0x1C,
    KEY_CODE_NEXT2 = 0x1D,
};

// Icons of message boxes and dialogs.
enum {
    ICON_INFO = 1,
    ICON_QUESTION = 2,
    ICON_ERROR = 3,
};

// Menu item types.
enum {
    MENU_ITEM_END = 0,
    MENU_ITEM_TITLE = 1,
    MENU_ITEM_COMMAND = 2,
    MENU_ITEM_SUBMENU = 5,
    MENU_ITEM_SEPARATOR = 6,
};

struct menu_item {
    int16_t type;
    int16_t id;
    const char* text;
    menu_item* submenu;
};

// Opaque handle of an open configuration file.
struct inkview_config;

typedef int (*event_handler_proc)(int type, int par1, int par2);
typedef void (*timer_proc)(void);
typedef void (*menu_handler_proc)(int id);
typedef void (*dialog_handler_proc)(int button);

void InkViewMain(event_handler_proc handler);
void CloseApp(void);

// One pending run per procedure; arming again restarts it.
void SetHardTimer(const char* name, timer_proc proc, int ms);
void ClearTimer(timer_proc proc);

void Message(int icon, const char* title, const char* text, int timeout_ms);
void Dialog(int icon, const char* title, const char* text, const char* button1, const char* button2,
            dialog_handler_proc handler);
void OpenMenu(menu_item* items, int initial_id, int x, int y, menu_handler_proc handler);

// Gives a handle also for a file that does not exist yet; null on failure.
inkview_config* OpenConfig(const char* path, void* defaults);
int ReadInt(inkview_config* cfg, const char* key, int default_value);
const char* ReadString(inkview_config* cfg, const char* key, const char* default_value);
void WriteInt(inkview_config* cfg, const char* key, int value);
// Nonzero when the file was written.
int SaveConfig(inkview_config* cfg);
void CloseConfig(inkview_config* cfg);

// The reader's global configuration; never closed. May be null.
inkview_config* GetGlobalConfig(void);

int GetOrientation(void);
void SetOrientation(int orientation);

// Wall-clock time in whole seconds; on a reader this is time().
int32_t platform_now(void);

}  // extern "C"
