// Decoding UTF-8 the strict way: every malformed byte becomes U+FFFD, so no
// input can make a reader run past the end or loop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ivhost {

constexpr uint32_t replacement_char = 0xFFFD;

// Decodes the code point at s[*i] (n bytes in all) and moves *i past it;
// a malformed sequence gives replacement_char and moves one byte.
inline uint32_t utf8_next(const unsigned char* s, size_t n, size_t* i) {
    const size_t at = *i;
    const uint32_t b = s[at];
    *i = at + 1;
    if (b < 0x80) return b;
    int more;
    uint32_t cp, lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        cp = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return replacement_char;
    }
    size_t j = at + 1;
    for (int k = 0; k < more; ++k, ++j) {
        if (j >= n) return replacement_char;
        const uint32_t c = s[j];
        if (c < lo || c > hi) return replacement_char;
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (c & 0x3F);
    }
    *i = j;
    return cp;
}

}  // namespace ivhost
