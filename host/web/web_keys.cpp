#include "web_keys.h"

#include "platform/inkview_app.h"

namespace web {

int reader_key(const std::string& code, const std::string& key) {
    // Physical keys, so that every keyboard layout plays the same.
    static const struct {
        const char* code;
        int reader;
    } physical[] = {
        {"ArrowUp", KEY_CODE_UP},       {"ArrowDown", KEY_CODE_DOWN},
        {"ArrowLeft", KEY_CODE_LEFT},   {"ArrowRight", KEY_CODE_RIGHT},
        {"Enter", KEY_CODE_OK},         {"NumpadEnter", KEY_CODE_OK},
        {"Space", KEY_CODE_OK},         {"F1", KEY_CODE_MENU},
        {"ContextMenu", KEY_CODE_MENU}, {"Escape", KEY_CODE_BACK},
        {"Backspace", KEY_CODE_BACK},   {"BrowserBack", KEY_CODE_BACK},
        {"PageUp", KEY_CODE_PREV},      {"PageDown", KEY_CODE_NEXT},
        {"NumpadAdd", KEY_CODE_PLUS},   {"NumpadSubtract", KEY_CODE_MINUS},
    };
    for (const auto& p : physical)
        if (code == p.code) return p.reader;
    // Printed keys by what they print: + and - sit in different places on
    // different layouts; on US keyboards + shares the = key.
    if (key == "+" || key == "=") return KEY_CODE_PLUS;
    if (key == "-") return KEY_CODE_MINUS;
    if (key == "m" || key == "M") return KEY_CODE_MENU;
    // M on a layout without Latin letters (Cyrillic, say) still opens the menu.
    const bool latin =
        key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
    if (code == "KeyM" && !latin) return KEY_CODE_MENU;
    return 0;
}

int pad_key(const std::string& name) {
    static const struct {
        const char* name;
        int reader;
    } pad[] = {
        {"up", KEY_CODE_UP},       {"down", KEY_CODE_DOWN}, {"left", KEY_CODE_LEFT},
        {"right", KEY_CODE_RIGHT}, {"ok", KEY_CODE_OK},     {"menu", KEY_CODE_MENU},
        {"back", KEY_CODE_BACK},
    };
    for (const auto& p : pad)
        if (name == p.name) return p.reader;
    return 0;
}

}  // namespace web
