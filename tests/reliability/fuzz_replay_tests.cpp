// Every seed and every input a fuzzer once failed on, replayed in the
// ordinary test run, so that a mended fault stays mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../../fuzz/event_driver.h"
#include "../../fuzz/settings_driver.h"
#include "game/game_state.h"
#include "ui/settings.h"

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

// The settings fuzzer starts from the keys of the file: one missing from its
// dictionary is one it rarely finds, one the game does not keep a waste.
TEST(FuzzReplay, SettingsDictionaryNamesEveryKeyOfTheFile) {
    std::set<std::string> keys;
    char key[32];
    for (int32_t i = 0; i < SETTINGS_TABLE_SIZE; ++i) {
        const setting& s = settings_table[i];
        for (int32_t d = 0; d < (s.per_difficulty ? DIFFICULTY_COUNT : 1); ++d) {
            setting_key(&s, d, key, sizeof key);
            keys.insert(std::string("\"") + key + "=\"");
        }
    }
    std::set<std::string> named;
    std::ifstream dict(fs::path(QUARN_FUZZ_DIR) / "settings.dict");
    ASSERT_TRUE(dict) << "no settings.dict";
    for (std::string line; std::getline(dict, line);) {
        // A key's entry: a quoted name of letters and digits, then '='.
        if (line.size() > 3 && line.front() == '"' &&
            line.compare(line.size() - 2, 2, "=\"") == 0 &&
            std::all_of(line.begin() + 1, line.end() - 2,
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            named.insert(line);
    }
    EXPECT_EQ(named, keys);
}

}  // namespace
