#include "settings_driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "check/app_check.h"
#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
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

// Starts, looks at what was loaded, exits.
struct start_and_exit : ivhost::front_end {
    stored_values loaded{};
    std::string fault;
    void run() override {
        loaded = in_memory();
        fault = quarn_check::game_fault(g_game);
        if (fault.empty() && static_cast<uint32_t>(loaded.language) > 1u)
            fault = "language " + std::to_string(loaded.language);
        if (fault.empty()) fault = quarn_check::panel_fault();
        ivhost::exit_app();
    }
};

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

std::string load_settings_file(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = quarn_check::data_root() + "/system/config";
    std::error_code ec;
    std::filesystem::remove_all(quarn_check::data_root() + "/system", ec);
    std::filesystem::create_directories(dir, ec);
    {
        std::ofstream f(dir / "quarn.cfg", std::ios::binary);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!f) return "could not write the test file";
    }

    stored_values first{};
    std::string fault = run_once(&first);
    if (!fault.empty()) return "first start: " + fault;

    stored_values saved{};
    fault = in_file(&saved);
    if (!fault.empty()) return fault;
    if (!(saved == first)) return "the saved file differs from what was loaded";

    stored_values second{};
    fault = run_once(&second);
    if (!fault.empty()) return "second start: " + fault;
    if (!(second == first)) return "a restart loads other values than the first start";
    return "";
}

}  // namespace quarn_fuzz
