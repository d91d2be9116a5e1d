// libFuzzer entry: bytes as the settings file.
#include <cstdio>
#include <cstdlib>

#include "progress.h"
#include "settings_driver.h"

// Counts the input, loads it as the settings, and prints any fault before aborting, so that
// libFuzzer keeps the input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quarn_fuzz::count_input();
    const std::string fault = quarn_fuzz::load_settings_file(data, size);
    if (!fault.empty()) {
        std::fprintf(stderr, "quarn fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
