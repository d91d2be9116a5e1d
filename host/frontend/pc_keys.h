// The PC keys that stand for the reader's keys, for every front end on a PC
// (the window, the page), and what the help texts say of them: one table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace frontend {

// A key by its place on the keyboard, so that every layout plays the same:
// its name as a browser's KeyboardEvent.code gives it and as SDL names its
// scancode (SDL_GetScancodeName); null where that system has no such key.
struct pc_key {
    const char* code;
    const char* sdl_name;
    int reader;  // the reader's key code
    // As the help names it; null: named with the key before (the other
    // arrows), or not named (the keypad's + and -).
    const char* label;
    // The place gives its key only on a layout that prints no Latin letter
    // there: M opens the menu on a Cyrillic layout too.
    bool unless_latin;
};
extern const pc_key pc_keys[];
extern const size_t pc_key_count;

// A key by what it prints, wherever the layout puts it (+ and - move about;
// on US keyboards + shares the = key). Checked after the places.
struct printed_key {
    const char* text;  // what it prints, as KeyboardEvent.key or SDL's keycode gives it
    int reader;
    const char* label;  // null: not named
};
extern const printed_key printed_keys[];
extern const size_t printed_key_count;

// The table's row for a key's place, by a browser's name for it or SDL's
// (one name may stand for two scancodes: SDL calls both Returns "Return");
// null when it is none of them.
const pc_key* key_at(const std::string& code);
const pc_key* key_at_sdl(const std::string& sdl_name);

// The reader key a PC key stands for; 0 when none. place: its row (null:
// none); printed: what it prints in the layout in use, UTF-8 ("" when
// nothing).
int reader_key(const pc_key* place, const std::string& printed);

// What the reader's keys do, for the help texts: the reader keys of a line,
// the PC keys that give them (labels, printed keys first), the reader key's
// name, what it does on the board and what holding it does.
struct key_use {
    std::vector<std::string> pc;
    const char* reader;
    const char* does;
    const char* held;  // "" when nothing more
};
std::vector<key_use> key_uses();

// The help's lines for the keys, each "  PC keys  reader: does; held: ...",
// wrapped to 79 columns.
std::string keys_help();
// The same as rows of a Markdown table: | PC keys | reader | does | held |.
std::string keys_markdown();
// The same as a JSON array of {"pc":[...],"reader","does","held"}.
std::string keys_json();
// In one line, the keys a first game needs: "arrows move, Return or keypad
// Enter or Space open (held: flag), ..."; with only the first PC key of
// each when not every_key.
std::string keys_in_brief(bool every_key);

// The reader's keys by the names scripts and the page's pad give them: up,
// down, left, right, ok, menu, back. 0 for any other name.
int reader_key_named(const std::string& name);
// Those names, joined by `between`.
std::string reader_key_names(const char* between);

}  // namespace frontend
