// Every seed and every input a fuzzer once failed on, replayed in the
// ordinary test run, so that a mended fault stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../fuzz/event_driver.h"
#include "../../fuzz/settings_driver.h"

namespace fs = std::filesystem;

namespace {

// Gathers both folders of a target, such as corpus/events and regressions/events, into one list.
std::vector<fs::path> inputs_of(const char* target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(QUARN_FUZZ_DIR) / kind / target;
        std::error_code ec;
        // With the error code given, a folder that doesn't exist yields no entries instead of
        // throwing.
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    // Directory order is unspecified; sorting makes each run replay in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytes_of(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The driver takes bytes and a length and returns an empty string on success.
template <class Driver>
void replay_all(const char* target, Driver driver) {
    const std::vector<fs::path> files = inputs_of(target);
    // Without this, a wrong folder would pass with nothing replayed.
    ASSERT_FALSE(files.empty()) << "no inputs for " << target;
    for (const fs::path& p : files) {
        const std::string data = bytes_of(p);
        // EXPECT rather than ASSERT, so one failing input doesn't hide the others.
        EXPECT_EQ(driver(reinterpret_cast<const uint8_t*>(data.data()), data.size()), "")
            << p.filename();
    }
}

TEST(FuzzReplay, EventStreams) {
    replay_all("events", quarn_fuzz::play_events);
}

TEST(FuzzReplay, SettingsFiles) {
    replay_all("settings", quarn_fuzz::load_settings_file);
}

}  // namespace
