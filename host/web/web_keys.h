// The PC keys of the page, as the window maps them (host/sdl): what a
// browser's keyboard event names, turned into the reader's key code.
#pragma once

#include <string>

namespace web {

// code: KeyboardEvent.code, the physical key ("ArrowUp", "KeyM"); key:
// KeyboardEvent.key, what it prints ("+", "m"). 0 when it is none of the
// reader's keys.
int reader_key(const std::string& code, const std::string& key);

// The reader's key of a key on the page's pad: "up", "down", "left",
// "right", "ok", "menu", "back". 0 for any other name.
int pad_key(const std::string& name);

}  // namespace web
