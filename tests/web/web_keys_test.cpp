// The page's PC keys: the window's keys, by physical key where that is how
// the window takes them, by what they print for + and -.
#include <gtest/gtest.h>

#include <string>

#include "platform/inkview_app.h"
#include "web_keys.h"

namespace {

struct key_case {
    const char* code;  // KeyboardEvent.code
    const char* key;   // KeyboardEvent.key
    int reader;
};

TEST(WebKeys, PcKeysReachTheReadersKeys) {
    const key_case cases[] = {
        {"ArrowUp", "ArrowUp", KEY_CODE_UP},
        {"ArrowDown", "ArrowDown", KEY_CODE_DOWN},
        {"ArrowLeft", "ArrowLeft", KEY_CODE_LEFT},
        {"ArrowRight", "ArrowRight", KEY_CODE_RIGHT},
        {"Enter", "Enter", KEY_CODE_OK},
        {"NumpadEnter", "Enter", KEY_CODE_OK},
        {"Space", " ", KEY_CODE_OK},
        {"F1", "F1", KEY_CODE_MENU},
        {"ContextMenu", "ContextMenu", KEY_CODE_MENU},
        {"KeyM", "m", KEY_CODE_MENU},
        {"KeyM", "M", KEY_CODE_MENU},
        {"Escape", "Escape", KEY_CODE_BACK},
        {"Backspace", "Backspace", KEY_CODE_BACK},
        {"PageUp", "PageUp", KEY_CODE_PREV},
        {"PageDown", "PageDown", KEY_CODE_NEXT},
        {"NumpadAdd", "+", KEY_CODE_PLUS},
        {"NumpadSubtract", "-", KEY_CODE_MINUS},
        // US layout: + shares the = key; German: + has a key of its own.
        {"Equal", "=", KEY_CODE_PLUS},
        {"Equal", "+", KEY_CODE_PLUS},
        {"BracketRight", "+", KEY_CODE_PLUS},
        {"Minus", "-", KEY_CODE_MINUS},
        {"Slash", "-", KEY_CODE_MINUS},
        // M where the layout prints no Latin letter there (Russian: ь).
        {"KeyM", "\xD1\x8C", KEY_CODE_MENU},
        // Dvorak prints m on another key; the key that prints a Latin
        // letter of its own is that letter.
        {"KeyM", "w", 0},
        {"KeyN", "m", KEY_CODE_MENU},
        {"KeyA", "a", 0},
        {"F5", "F5", 0},
        {"F12", "F12", 0},
        {"ShiftLeft", "Shift", 0},
        {"", "", 0},
    };
    for (const key_case& c : cases)
        EXPECT_EQ(web::reader_key(c.code, c.key), c.reader) << c.code << " '" << c.key << "'";
}

// The keys on the page's pad are the reader's own, by name; nothing else
// (a name every object has, another case) is one.
TEST(WebKeys, PadKeysAreTheReadersKeys) {
    const struct {
        const char* name;
        int reader;
    } cases[] = {
        {"up", KEY_CODE_UP},
        {"down", KEY_CODE_DOWN},
        {"left", KEY_CODE_LEFT},
        {"right", KEY_CODE_RIGHT},
        {"ok", KEY_CODE_OK},
        {"menu", KEY_CODE_MENU},
        {"back", KEY_CODE_BACK},
        {"OK", 0},
        {"constructor", 0},
        {"", 0},
        {"plus", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(web::pad_key(c.name), c.reader) << c.name;
}

}  // namespace
