// A line on stderr every 5 s or so with the inputs run so far: libFuzzer
// itself only reports at powers of two and on new coverage, so a long run
// would go quiet. Its test run keeps them in build/fuzz/fuzz_<target>.log.
#pragma once

#include <chrono>
#include <cstdio>

namespace quarn_fuzz {

inline void count_input() {
    using clock = std::chrono::steady_clock;
    static long inputs = 0;
    static clock::time_point last = clock::now();
    ++inputs;
    if ((inputs & 15) != 0) return;
    const clock::time_point now = clock::now();
    if (now - last < std::chrono::seconds(5)) return;
    last = now;
    std::fprintf(stderr, "quarn fuzz progress: %ld inputs run\n", inputs);
}

}  // namespace quarn_fuzz
