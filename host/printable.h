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

// A path in a message: whole, and as it reads (other languages' letters
// too), only the control bytes a terminal would act on escaped as \xHH.
inline std::string printable_path(const std::string& path) {
    std::string out;
    for (char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace ivhost
