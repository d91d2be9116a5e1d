// The one table of PC keys: a browser's and SDL's names for a key's place,
// what a key prints, the reader key either gives, and the help texts and
// the README's table, which all come from it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pc_keys.h"
#include "platform/inkview_app.h"

namespace {

struct key_case {
    const char* code;     // KeyboardEvent.code, or SDL's name for the scancode
    const char* printed;  // KeyboardEvent.key, or SDL's keycode as text
    int reader;
};

TEST(PcKeys, BrowserKeysReachTheReadersKeys) {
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
        {"BrowserBack", "BrowserBack", KEY_CODE_BACK},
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
        EXPECT_EQ(frontend::reader_key(frontend::key_at(c.code), c.printed), c.reader)
            << c.code << " '" << c.printed << "'";
}

// The window's keys, by SDL's scancode names and keycodes: the same keys as
// the page's, and SDL's second Return and Menu key besides.
TEST(PcKeys, SdlKeysReachTheSameReaderKeys) {
    const key_case cases[] = {
        {"Up", "", KEY_CODE_UP},
        {"Down", "", KEY_CODE_DOWN},
        {"Left", "", KEY_CODE_LEFT},
        {"Right", "", KEY_CODE_RIGHT},
        {"Return", "\r", KEY_CODE_OK},
        {"Keypad Enter", "", KEY_CODE_OK},
        {"Space", " ", KEY_CODE_OK},
        {"F1", "", KEY_CODE_MENU},
        {"Application", "", KEY_CODE_MENU},
        {"Menu", "", KEY_CODE_MENU},
        {"M", "m", KEY_CODE_MENU},
        {"M", "\xD1\x8C", KEY_CODE_MENU},
        {"M", "", KEY_CODE_MENU},
        {"M", "w", 0},
        {"Escape", "\x1b", KEY_CODE_BACK},
        {"Backspace", "\b", KEY_CODE_BACK},
        {"AC Back", "", KEY_CODE_BACK},
        {"PageUp", "", KEY_CODE_PREV},
        {"PageDown", "", KEY_CODE_NEXT},
        {"Keypad +", "+", KEY_CODE_PLUS},
        {"Keypad -", "-", KEY_CODE_MINUS},
        {"=", "=", KEY_CODE_PLUS},
        {"-", "-", KEY_CODE_MINUS},
        {"F5", "", 0},
        {"F12", "", 0},
        {"Left Shift", "", 0},
    };
    for (const key_case& c : cases)
        EXPECT_EQ(frontend::reader_key(frontend::key_at_sdl(c.code), c.printed), c.reader)
            << c.code << " '" << c.printed << "'";
}

// Scripts and the page's pad name the reader's keys; nothing else (a name
// every object has, another case) is one.
TEST(PcKeys, ReaderKeysByName) {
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
    for (const auto& c : cases) EXPECT_EQ(frontend::reader_key_named(c.name), c.reader) << c.name;
    EXPECT_EQ(frontend::reader_key_names(", "), "up, down, left, right, ok, menu, back");
}

// Every key of the table is in the help, under the line of its reader key.
TEST(PcKeys, TheHelpNamesEveryKeyUnderItsReaderKey) {
    const std::vector<frontend::key_use> uses = frontend::key_uses();
    const struct {
        const char* reader;
        std::vector<std::string> pc;
    } expected[] = {
        {"arrows", {"arrows"}},
        {"OK", {"Return", "keypad Enter", "Space"}},
        {"Menu", {"M", "F1", "Menu"}},
        {"Back", {"Escape", "Backspace"}},
        {"page keys (0x18, 0x19)", {"Page Up", "Page Down"}},
        {"0x15, 0x16", {"+", "-"}},
    };
    ASSERT_EQ(uses.size(), sizeof expected / sizeof expected[0]);
    for (size_t i = 0; i < uses.size(); ++i) {
        EXPECT_EQ(uses[i].reader, std::string(expected[i].reader));
        EXPECT_EQ(uses[i].pc, expected[i].pc) << expected[i].reader;
    }
    const std::string help = frontend::keys_help();
    EXPECT_NE(help.find("  Return, keypad Enter, Space  OK: open a cell;"), std::string::npos)
        << help;
    EXPECT_NE(help.find("Page Up, Page Down"), std::string::npos) << help;
    for (std::istringstream in(help); !in.eof();) {
        std::string line;
        std::getline(in, line);
        EXPECT_LE(line.size(), 79u) << line;
    }
    const std::string json = frontend::keys_json();
    EXPECT_EQ(
        json.rfind("[{\"pc\":[\"arrows\"],\"reader\":\"arrows\",\"does\":\"move the cursor;", 0),
        0u)
        << json;
    EXPECT_NE(json.find("\"held\":\"flag, \\\"?\\\", none in turn\"}"), std::string::npos) << json;
    EXPECT_EQ(frontend::keys_in_brief(true),
              "arrows move, Return or keypad Enter or Space open (held: flag), M or F1 or Menu "
              "menu, Escape or Backspace quit");
    EXPECT_EQ(frontend::keys_in_brief(false),
              "arrows move, Return open (held: flag), M menu, Escape quit");
}

// The README's table of keys is the table's own rows, in its order.
TEST(PcKeys, TheReadmeTableIsTheTables) {
    std::ifstream in(QUARN_README);
    ASSERT_TRUE(in) << QUARN_README;
    std::stringstream text;
    text << in.rdbuf();
    const std::string rows = frontend::keys_markdown();
    EXPECT_NE(text.str().find("|---|---|---|---|\n" + rows), std::string::npos)
        << "README.md's key table should begin with:\n"
        << rows;
}

}  // namespace
