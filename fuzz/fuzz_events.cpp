// libFuzzer entry: bytes as reader events.
#include <cstdio>
#include <cstdlib>

#include "event_driver.h"
#include "progress.h"

// Counts the input, plays it as events, and turns a reported fault into a stderr line and an
// abort, which libFuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quarn_fuzz::count_input();
    const std::string fault = quarn_fuzz::play_events(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "quarn fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
