#include "pc_keys.h"

#include <cstdio>
#include <cstring>

#include "help_text.h"

#include "json_writer.h"
#include "platform/inkview_app.h"

namespace frontend {

const pc_key pc_keys[] = {
    {"ArrowUp", "Up", KEY_CODE_UP, "arrows", false},
    {"ArrowDown", "Down", KEY_CODE_DOWN, nullptr, false},
    {"ArrowLeft", "Left", KEY_CODE_LEFT, nullptr, false},
    {"ArrowRight", "Right", KEY_CODE_RIGHT, nullptr, false},
    {"Enter", "Return", KEY_CODE_OK, "Return", false},
    {"NumpadEnter", "Keypad Enter", KEY_CODE_OK, "keypad Enter", false},
    {"Space", "Space", KEY_CODE_OK, "Space", false},
    {"F1", "F1", KEY_CODE_MENU, "F1", false},
    // The key beside the right Ctrl: the browser's ContextMenu, SDL's
    // Application; SDL's Menu is another one some keyboards have.
    {"ContextMenu", "Application", KEY_CODE_MENU, "Menu", false},
    {nullptr, "Menu", KEY_CODE_MENU, nullptr, false},
    {"KeyM", "M", KEY_CODE_MENU, nullptr, true},
    {"Escape", "Escape", KEY_CODE_BACK, "Escape", false},
    {"Backspace", "Backspace", KEY_CODE_BACK, "Backspace", false},
    {"BrowserBack", "AC Back", KEY_CODE_BACK, nullptr, false},
    {"PageUp", "PageUp", KEY_CODE_PREV, "Page Up", false},
    {"PageDown", "PageDown", KEY_CODE_NEXT, "Page Down", false},
    {"NumpadAdd", "Keypad +", KEY_CODE_PLUS, nullptr, false},
    {"NumpadSubtract", "Keypad -", KEY_CODE_MINUS, nullptr, false},
};
const size_t pc_key_count = sizeof pc_keys / sizeof pc_keys[0];

const printed_key printed_keys[] = {
    {"+", KEY_CODE_PLUS, "+"}, {"=", KEY_CODE_PLUS, nullptr}, {"-", KEY_CODE_MINUS, "-"},
    {"m", KEY_CODE_MENU, "M"}, {"M", KEY_CODE_MENU, nullptr},
};
const size_t printed_key_count = sizeof printed_keys / sizeof printed_keys[0];

namespace {

// One line of the help: the reader keys it covers (0 ends the list).
struct use_row {
    int keys[4];
    const char* reader;
    const char* does;
    const char* held;
    const char* brief;  // for keys_in_brief; null: left out there
};
constexpr use_row use_rows[] = {
    {{KEY_CODE_UP, KEY_CODE_DOWN, KEY_CODE_LEFT, KEY_CODE_RIGHT},
     "arrows",
     "move the cursor; up from the top row reaches the button bar",
     "repeats",
     "move"},
    {{KEY_CODE_OK},
     "OK",
     "open a cell; on a number with its flags complete, open its neighbours; on a bar "
     "button, press it",
     "flag, \"?\", none in turn",
     "open (held: flag)"},
    {{KEY_CODE_MENU}, "Menu", "open the main menu", "new game", "menu"},
    {{KEY_CODE_BACK}, "Back", "quit (asks first while a game runs)", "", "quit"},
    {{KEY_CODE_PREV, KEY_CODE_NEXT}, "page keys (0x18, 0x19)", "left, right", "repeats", nullptr},
    {{KEY_CODE_PLUS, KEY_CODE_MINUS}, "0x15, 0x16", "up, down", "repeats", nullptr},
};

bool covers(const use_row& u, int reader) {
    for (int k : u.keys)
        if (k != 0 && k == reader) return true;
    return false;
}

bool latin_letter(const std::string& s) {
    return s.size() == 1 && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

std::string joined(const std::vector<std::string>& words, const char* between) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : between) + w;
    return s;
}

}  // namespace

const pc_key* key_at(const std::string& code) {
    for (const pc_key& k : pc_keys)
        if (k.code && code == k.code) return &k;
    return nullptr;
}

const pc_key* key_at_sdl(const std::string& sdl_name) {
    for (const pc_key& k : pc_keys)
        if (k.sdl_name && sdl_name == k.sdl_name) return &k;
    return nullptr;
}

int reader_key(const pc_key* place, const std::string& printed) {
    if (place && !place->unless_latin) return place->reader;
    for (const printed_key& p : printed_keys)
        if (printed == p.text) return p.reader;
    if (place && !latin_letter(printed)) return place->reader;
    return 0;
}

std::vector<key_use> key_uses() {
    std::vector<key_use> uses;
    for (const use_row& u : use_rows) {
        key_use k{{}, u.reader, u.does, u.held};
        for (const printed_key& p : printed_keys)
            if (p.label && covers(u, p.reader)) k.pc.emplace_back(p.label);
        for (const pc_key& p : pc_keys)
            if (p.label && covers(u, p.reader)) k.pc.emplace_back(p.label);
        uses.push_back(k);
    }
    return uses;
}

std::string keys_help() {
    std::string s;
    for (const key_use& k : key_uses()) {
        char lead[48];
        std::snprintf(lead, sizeof lead, "  %-28s ", joined(k.pc, ", ").c_str());
        std::string text = std::string(k.reader) + ": " + k.does;
        if (*k.held) text += "; held: " + std::string(k.held);
        s += wrapped(lead, text, std::strlen(lead));
    }
    return s;
}

std::string keys_markdown() {
    std::string s;
    for (const key_use& k : key_uses())
        s += "| " + joined(k.pc, ", ") + " | " + k.reader + " | " + k.does + " |" +
             (*k.held ? " " + std::string(k.held) + " |" : " |") + "\n";
    return s;
}

std::string keys_json() {
    std::string o = "[";
    for (const key_use& k : key_uses()) {
        json::separate(o);
        o += '{';
        json::name(o, "pc");
        o += '[';
        for (const std::string& pc : k.pc) {
            json::separate(o);
            json::string(o, pc);
        }
        o += ']';
        json::text_field(o, "reader", k.reader);
        json::text_field(o, "does", k.does);
        json::text_field(o, "held", k.held);
        o += '}';
    }
    return o + "]";
}

std::string keys_in_brief(bool every_key) {
    std::string s;
    const std::vector<key_use> uses = key_uses();
    for (size_t i = 0; i < uses.size(); ++i) {
        if (!use_rows[i].brief) continue;
        const std::string pc = every_key ? joined(uses[i].pc, " or ") : uses[i].pc[0];
        s += (s.empty() ? "" : ", ") + pc + " " + use_rows[i].brief;
    }
    return s;
}

namespace {

const struct {
    const char* name;
    int reader;
} named_keys[] = {
    {"up", KEY_CODE_UP},       {"down", KEY_CODE_DOWN}, {"left", KEY_CODE_LEFT},
    {"right", KEY_CODE_RIGHT}, {"ok", KEY_CODE_OK},     {"menu", KEY_CODE_MENU},
    {"back", KEY_CODE_BACK},
};

}  // namespace

int reader_key_named(const std::string& name) {
    for (const auto& k : named_keys)
        if (name == k.name) return k.reader;
    return 0;
}

std::string reader_key_names(const char* between) {
    std::string s;
    for (const auto& k : named_keys) s += (s.empty() ? "" : between) + std::string(k.name);
    return s;
}

}  // namespace frontend
