// A word from outside (an option, a script line) as a message shows it:
// bytes outside printable ASCII escaped as \xHH, so that none reaches the
// terminal as a control sequence, and cut, so that a word of megabytes
// stays short.
#pragma once

#include <cstdio>
#include <string>

namespace ivhost {

inline std::string printable(const std::string& word) {
    constexpr size_t most = 48;
    std::string out;
    size_t i = 0;
    for (; i < word.size() && i < most; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (i < word.size()) out += "... (" + std::to_string(word.size()) + " bytes)";
    return out;
}

}  // namespace ivhost
