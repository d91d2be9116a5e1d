#include "settings_driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "check/app_check.h"
#include "game/game_state.h"
#include "inkview/host.h"
#include "ui/settings.h"
#include "ui/texts.h"

namespace quarn_fuzz {

namespace {

// The values the file keeps, as memory holds them.
struct stored_values {
    int32_t difficulty, question, timer, language;
    int32_t best[DIFFICULTY_COUNT], played[DIFFICULTY_COUNT], won[DIFFICULTY_COUNT];
};

bool operator==(const stored_values& a, const stored_values& b) {
    if (a.difficulty != b.difficulty || a.question != b.question || a.timer != b.timer ||
        a.language != b.language)
        return false;
    for (int d = 0; d < DIFFICULTY_COUNT; ++d)
        if (a.best[d] != b.best[d] || a.played[d] != b.played[d] || a.won[d] != b.won[d])
            return false;
    return true;
}

stored_values in_memory() {
    stored_values v{g_game.difficulty, g_game.question, g_game.timer, get_language(), {}, {}, {}};
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
        v.best[d] = g_game.best[d];
        v.played[d] = g_game.played[d];
        v.won[d] = g_game.won[d];
    }
    return v;
}

// Reads one key twice with different defaults, so that an absent key or
// one that is not a number shows.
bool read_key(inkview_config* cfg, const char* key, int32_t* out) {
    const int a = ReadInt(cfg, key, 0);
    const int b = ReadInt(cfg, key, 1);
    *out = a;
    return a == b;
}

std::string in_file(stored_values* v) {
    inkview_config* cfg = OpenConfig(SETTINGS_PATH, nullptr);
    if (!cfg) return "the saved file does not open";
    std::string missing;
    auto take = [&](const char* key, int32_t* out) {
        if (!read_key(cfg, key, out) && missing.empty()) missing = key;
    };
    take("difficulty", &v->difficulty);
    take("question", &v->question);
    take("timer", &v->timer);
    take("language", &v->language);
    char key[32];
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
        std::snprintf(key, sizeof key, "best%d", d);
        take(key, &v->best[d]);
        std::snprintf(key, sizeof key, "played%d", d);
        take(key, &v->played[d]);
        std::snprintf(key, sizeof key, "won%d", d);
        take(key, &v->won[d]);
    }
    CloseConfig(cfg);
    return missing.empty() ? "" : "the saved file lacks " + missing;
}

// The records as the game could have written them: no best time below
// 1 s (0 is none), no count below 0, never more wins than games.
std::string record_fault(const stored_values& v) {
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
        const std::string at = std::to_string(d) + " ";
        if (v.best[d] < 0) return "best" + at + std::to_string(v.best[d]);
        if (v.played[d] < 0) return "played" + at + std::to_string(v.played[d]);
        if (v.won[d] < 0 || v.won[d] > v.played[d])
            return "won" + at + std::to_string(v.won[d]) + " of " + std::to_string(v.played[d]);
    }
    return "";
}

// Starts, looks at what was loaded, exits.
struct start_and_exit : ivhost::front_end {
    stored_values loaded{};
    std::string fault;
    void run() override {
        loaded = in_memory();
        fault = quarn_check::game_fault(g_game);
        if (fault.empty() && static_cast<uint32_t>(loaded.language) > 1u)
            fault = "language " + std::to_string(loaded.language);
        if (fault.empty()) fault = record_fault(loaded);
        if (fault.empty()) fault = quarn_check::panel_fault();
        ivhost::exit_app();
    }
};

// What a first start loads: the reset's values, the reader's language.
stored_values first_start() {
    stored_values v{0, 1, 1, LANG_ENGLISH, {}, {}, {}};
    return v;
}

std::string bytes_of(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Whether the stand-in takes the file at all (it refuses one over its
// limit), asked as the app would.
bool file_opens() {
    ivhost::options opt;
    opt.root = quarn_check::data_root();
    ivhost::reset(opt);
    inkview_config* cfg = OpenConfig(SETTINGS_PATH, nullptr);
    CloseConfig(cfg);
    return cfg != nullptr;
}

std::string run_once(stored_values* loaded) {
    ivhost::options opt;
    opt.root = quarn_check::data_root();
    reset_to_load_state();
    ivhost::reset(opt);
    start_and_exit fe;
    ivhost::set_front_end(&fe);
    InkViewMain(event_handler);
    ivhost::set_front_end(nullptr);
    *loaded = fe.loaded;
    return fe.fault;
}

}  // namespace

std::string expand_recipe(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t head = std::strlen(recipe_head);
    if (input.compare(0, head, recipe_head) != 0) return input;
    std::string out;
    size_t at = head;
    while (at + 3 <= input.size() && out.size() < recipe_bound) {
        const size_t times = (size_t(uint8_t(input[at])) << 8 | uint8_t(input[at + 1])) + 1;
        const size_t len = uint8_t(input[at + 2]);
        at += 3;
        const std::string piece = input.substr(at, len);
        at += piece.size();
        for (size_t i = 0; i < times && out.size() < recipe_bound; ++i) {
            for (char c : piece) {
                if (c == '#')
                    out += std::to_string(i);
                else
                    out += c;
            }
        }
    }
    if (out.size() > recipe_bound) out.resize(recipe_bound);
    return out;
}

std::string load_settings_file(const uint8_t* data, size_t size) {
    const std::filesystem::path file =
        ivhost::host_path_under(quarn_check::data_root(), SETTINGS_PATH);
    const std::filesystem::path dir = file.parent_path();
    std::error_code ec;
    // What the last input left: the settings file and its folders.
    std::filesystem::remove_all(dir.parent_path(), ec);
    std::filesystem::create_directories(dir, ec);
    const std::string content = expand_recipe(data, size);
    {
        std::ofstream f(file, std::ios::binary);
        f.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!f) return "could not write the test file";
    }
    const bool opens = file_opens();
    // Half a file would be taken as the whole and saved so.
    if (opens && content.size() > (1 << 20)) return "a file over 1 MiB opened";

    stored_values first{};
    std::string fault = run_once(&first);
    if (!fault.empty()) return "first start: " + fault;

    // A file the stand-in refuses is read as none, and nothing is saved
    // over it: the player's records stay in it.
    if (!opens) {
        if (!(first == first_start())) return "a refused file did not load as a first start";
        if (bytes_of(file) != content) return "a refused file was written over";
        return "";
    }

    stored_values saved{};
    fault = in_file(&saved);
    if (!fault.empty()) return fault;
    // A save that would have gone past the limit is refused and leaves the
    // old file, values out of range and all.
    const bool kept_old = content.size() > (1 << 20) - 1024 && bytes_of(file) == content;
    if (!(saved == first) && !kept_old) return "the saved file differs from what was loaded";

    stored_values second{};
    fault = run_once(&second);
    if (!fault.empty()) return "second start: " + fault;
    if (!(second == first)) return "a restart loads other values than the first start";
    return "";
}

}  // namespace quarn_fuzz
