// A long random session through the real app in one process: every
// difficulty, the options, language switches, rotations, the key test
// screen, messages, the quit dialog and restarts. The game record and the
// panel are checked along the way, and memory must stay flat once the first
// thousand actions have warmed everything up.
//
// QUARN_SOAK_ACTIONS sets the number of actions (the soak test preset: 1000000),
// QUARN_SOAK_SEED the session.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "check/app_check.h"
#include "data_lock.h"
#include "front_end_core.h"
#include "game/game_state.h"
#include "inkview/host.h"
#include "ui/main_menu.h"
#include "ui/texts.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUARN_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define QUARN_SOAK_SANITIZED 1
#endif
#endif

namespace {

#ifdef QUARN_SOAK_DEFAULT_ACTIONS
constexpr long default_actions = QUARN_SOAK_DEFAULT_ACTIONS;
#else
constexpr long default_actions = 10000;
#endif
constexpr long warm_up_actions = 1000;

long resident_bytes() {
    long pages_total = 0;
    long pages_resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const int got = std::fscanf(f, "%ld %ld", &pages_total, &pages_resident);
    std::fclose(f);
    return got == 2 ? pages_resident * sysconf(_SC_PAGESIZE) : -1;
}

long heap_in_use() {
    return static_cast<long>(mallinfo2().uordblks);
}

constexpr long sample_every = 250;

#ifndef QUARN_SOAK_SANITIZED
// The peak of the second half of the samples over the peak of the first.
long growth_between_halves(const std::vector<long>& samples) {
    if (samples.size() < 2) return 0;
    const auto mid = samples.begin() + static_cast<long>(samples.size() / 2);
    return *std::max_element(mid, samples.end()) - *std::max_element(samples.begin(), mid);
}
#endif

// The menu's commands; the difficulties and a few others twice, quitting once.
constexpr size_t soak_menu_id_count =
    1 + 2 * DIFFICULTY_COUNT + (MENU_CLOSE - MENU_QUESTION + 1) + 4;
constexpr std::array<int, soak_menu_id_count> soak_menu_ids = [] {
    std::array<int, soak_menu_id_count> ids{};
    size_t n = 0;
    ids[n++] = MENU_NEW_GAME;
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) ids[n++] = MENU_DIFFICULTY + d;
    for (int id = MENU_QUESTION; id <= MENU_CLOSE; ++id) ids[n++] = id;
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) ids[n++] = MENU_DIFFICULTY + d;
    ids[n++] = MENU_LANGUAGE;
    ids[n++] = MENU_ROTATE;
    ids[n++] = MENU_NEW_GAME;
    ids[n++] = MENU_QUIT;
    return ids;
}();

struct soak_counts {
    long actions = 0;
    long starts = 0;
    long difficulty_seen[DIFFICULTY_COUNT] = {};
    long language_switches = 0;
    long rotations = 0;
    long key_tests = 0;
    long wins = 0;
    long losses = 0;
};

struct soak_player : ivhost::front_end {
    std::mt19937 rng;
    long target;
    soak_counts counts;
    std::string fault;
    // Memory in use, sampled at even steps once warmed up.
    std::vector<long> heap_samples;
    std::vector<long> rss_samples;

    soak_player(uint32_t seed, long n) : rng(seed), target(n) {}

    int pick(int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); }

    void tap(int code) {
        ivhost::send_key(EVT_KEY_PRESS, code);
        ivhost::send_key(EVT_KEY_RELEASE, code);
    }
    void hold(int code, int ms) {
        ivhost::send_key(EVT_KEY_PRESS, code);
        ivhost::advance_ms(ms);
        ivhost::send_key(EVT_KEY_RELEASE, code);
    }

    void choose_from_menu() {
        const int id = soak_menu_ids[pick(static_cast<int>(soak_menu_ids.size()))];
        // Quitting ends the session; keep it rare.
        if (id == MENU_QUIT && pick(8) != 0) return (void)ivhost::menu_cancel();
        if (ivhost::menu_choose(id)) {
            if (id >= MENU_DIFFICULTY && id < MENU_DIFFICULTY + DIFFICULTY_COUNT) {
                ++counts.difficulty_seen[id - MENU_DIFFICULTY];
            }
            if (id == MENU_LANGUAGE) ++counts.language_switches;
            if (id == MENU_ROTATE) ++counts.rotations;
            if (id == MENU_KEY_TEST) ++counts.key_tests;
        }
    }

    // A player who knows where the mines are: walks to the first closed safe
    // cell and opens it, so that games are won too, not only lost.
    void open_a_safe_cell() {
        const game_state& gs = g_game;
        if (gs.bar_focus) tap(KEY_CODE_DOWN);
        int32_t target_cell = -1;
        for (int32_t i = 0; gs.mines_placed && i < gs.cols * gs.rows; ++i)
            if (!gs.cells[i].mine && gs.cells[i].state == CELL_CLOSED) {
                target_cell = i;
                break;
            }
        if (target_cell >= 0) {
            const int32_t tx = target_cell % gs.cols;
            const int32_t ty = target_cell / gs.cols;
            for (int steps = 0; steps < 2 * MAX_COLS && gs.cursor_x != tx; ++steps)
                tap(gs.cursor_x < tx ? KEY_CODE_RIGHT : KEY_CODE_LEFT);
            for (int steps = 0; steps < 2 * MAX_ROWS && gs.cursor_y != ty; ++steps)
                tap(gs.cursor_y < ty ? KEY_CODE_DOWN : KEY_CODE_UP);
        }
        tap(KEY_CODE_OK);
    }

    void one_action() {
        switch (ivhost::top_overlay()) {
            case ivhost::overlay_kind::menu:
                if (pick(10) == 0)
                    ivhost::menu_cancel();
                else
                    choose_from_menu();
                return;
            case ivhost::overlay_kind::dialog: {
                const int r = pick(10);
                if (r == 0)
                    ivhost::dialog_press(1);  // quits: a fresh start follows
                else if (r < 6)
                    ivhost::dialog_press(2);
                else
                    ivhost::dialog_cancel();
                return;
            }
            case ivhost::overlay_kind::message:
                if (pick(2) == 0)
                    ivhost::message_dismiss();
                else
                    ivhost::advance_ms(1000 + pick(15000));
                return;
            case ivhost::overlay_kind::none:
                break;
        }
        if (key_test) {
            const int r = pick(4);
            if (r == 0)
                tap(KEY_CODE_BACK);
            else if (r == 1)
                ivhost::send_key(EVT_KEY_REPEAT, KEY_CODE_OK);
            else
                tap(r == 2 ? KEY_CODE_OK : pick(256));
            return;
        }
        static const int arrows[] = {KEY_CODE_UP,   KEY_CODE_DOWN, KEY_CODE_LEFT, KEY_CODE_RIGHT,
                                     KEY_CODE_PREV, KEY_CODE_NEXT, KEY_CODE_PLUS, KEY_CODE_MINUS};
        // Mostly what a player does most: move and open. Whole-screen
        // repaints (new boards, turning, the menu) are rarer, as in play,
        // and they are what costs the stand-in most.
        if (is_game_over(&g_game) && pick(16) == 0) return hold(KEY_CODE_MENU, 600);
        const int r = pick(1000);
        if (r < 430) {
            tap(arrows[pick(8)]);
        } else if (r < 470) {
            // Held arrows repeat.
            const int code = arrows[pick(4)];
            ivhost::send_key(EVT_KEY_PRESS, code);
            for (int i = pick(6); i > 0; --i) ivhost::send_key(EVT_KEY_REPEAT, code);
            ivhost::send_key(EVT_KEY_RELEASE, code);
        } else if (r < 530) {
            tap(KEY_CODE_OK);
        } else if (r < 710) {
            open_a_safe_cell();
        } else if (r < 800) {
            hold(KEY_CODE_OK, 600);  // mark
        } else if (r < 810) {
            hold(KEY_CODE_MENU, 600);  // new game
        } else if (r < 825) {
            tap(KEY_CODE_MENU);
        } else if (r < 830) {
            tap(pick(2) ? KEY_CODE_BACK : KEY_CODE_HOME);
        } else if (r < 832) {
            ivhost::turn_reader();
            ++counts.rotations;
        } else if (r < 837) {
            ivhost::send_event(EVT_SHOW);
        } else if (r < 950) {
            ivhost::advance_ms(100 + pick(6000));
        } else {
            tap(pick(256));  // keys the map does not know, and some it does
        }
    }

    bool check() {
        std::string f = quarn_check::game_fault(g_game);
        if (f.empty()) f = quarn_check::shell_fault();
        // Comparing whole screens is the costly check: not after every action.
        if (f.empty() && (counts.actions & 63) == 0) f = quarn_check::panel_fault();
        // A look at one pixel per cell: cheap enough for every action.
        if (f.empty()) f = quarn_check::closed_cell_fault();
        if (f.empty()) return true;
        fault = "action " + std::to_string(counts.actions) + ": " + f;
        return false;
    }

    // A line every 10 s, so that a long soak shows it is alive.
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point last_report = began;
    void report_progress() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_report < std::chrono::seconds(10)) return;
        last_report = now;
        const double spent = std::chrono::duration<double>(now - began).count();
        const double left = spent * static_cast<double>(target - counts.actions) /
                            static_cast<double>(counts.actions);
        std::printf("soak: %ld of %ld actions after %.0f s, about %.0f s left\n", counts.actions,
                    target, spent, left);
        std::fflush(stdout);
    }

    void run() override {
        ++counts.starts;
        while (counts.actions < target && ivhost::app_running()) {
            const int32_t phase = g_game.phase;
            one_action();
            ++counts.actions;
            if (g_game.phase != phase) {
                counts.wins += g_game.phase == PHASE_WON;
                counts.losses += g_game.phase == PHASE_LOST;
            }
            if (!check()) break;
            if ((counts.actions & 255) == 0) report_progress();
            if (counts.actions >= warm_up_actions && counts.actions % sample_every == 0) {
                heap_samples.push_back(heap_in_use());
                rss_samples.push_back(resident_bytes());
            }
        }
        if (ivhost::app_running()) ivhost::exit_app();
    }
};

// A value that is not a whole positive number stops the run rather than
// soaking far fewer actions than asked for and passing.
long soak_actions() {
    const char* env = std::getenv("QUARN_SOAK_ACTIONS");
    if (!env || !*env) return default_actions;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(env, &end, 10);
    if (errno != 0 || *end != '\0' || n < 1) {
        std::fprintf(stderr, "QUARN_SOAK_ACTIONS '%s' is not a whole number of actions\n", env);
        std::exit(2);
    }
    return n;
}

// One session as on the reader: a fresh stand-in, the reader's language set
// or not, the program as a fresh load has it, played until it ends.
void play_session(soak_player& player, ivhost::options& opt) {
    opt.has_language = player.pick(2) == 0;
    opt.language = "ru";
    ivhost::reset(opt);
    ivhost::set_front_end(&player);
    reset_to_load_state();
    InkViewMain(event_handler);
    ivhost::set_front_end(nullptr);
}

// QUARN_SOAK_SEED plays another session than the usual one.
uint32_t soak_seed() {
    const char* env = std::getenv("QUARN_SOAK_SEED");
    if (!env || !*env) return 20261222u;
    return static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
}

TEST(Soak, RandomSessionKeepsInvariantsAndMemoryFlat) {
    char tmpl[] = "/tmp/quarn-soak-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;

    const long n = soak_actions();
    ASSERT_GT(n, warm_up_actions);
    soak_player player(soak_seed(), n);

    ivhost::options opt;
    opt.root = root;
    // Quitting ends a session as on the reader; the next one starts on the
    // same data, in the same process, as often as the player quits.
    while (player.counts.actions < n && player.fault.empty()) {
        play_session(player, opt);
    }

    std::error_code ec;
    std::filesystem::remove_all(root, ec);

    ASSERT_EQ(player.fault, "");
    const soak_counts& c = player.counts;
    std::string seen;
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
        seen += (d ? "/" : "") + std::to_string(c.difficulty_seen[d]);
    }
    std::printf(
        "soak: %ld actions, %ld starts, difficulties %s, %ld language switches, "
        "%ld rotations, %ld key tests, %ld wins, %ld losses\n",
        c.actions, c.starts, seen.c_str(), c.language_switches, c.rotations, c.key_tests, c.wins,
        c.losses);
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) EXPECT_GT(c.difficulty_seen[d], 0) << d;
    EXPECT_GT(c.language_switches, 0);
    EXPECT_GT(c.rotations, 0);
    EXPECT_GT(c.losses, 0);
    EXPECT_GT(c.wins, 0);

#ifdef QUARN_SOAK_SANITIZED
    std::printf("soak: memory not measured under a sanitizer\n");
#else
    // One sample may catch an overlay or a settings handle alive, and the
    // font library keeps caches of its own: compare the peaks of the first
    // and the second half rather than two single points.
    const long heap_growth = growth_between_halves(player.heap_samples);
    const long rss_growth = growth_between_halves(player.rss_samples);
    std::printf("soak: %zu samples; heap in use grew %ld bytes, resident %ld bytes\n",
                player.heap_samples.size(), heap_growth, rss_growth);
    // The system allocates nothing and the stand-in keeps no history once
    // its logs are cleared; a leak of a byte per action over the full soak
    // would be a megabyte.
    EXPECT_LE(heap_growth, 64 * 1024);
    EXPECT_LE(rss_growth, 1024 * 1024);
#endif
}

// A long session as the window and the page play it: through the
// front-end core, with its keys and repeats, its clock, the flash and a
// paint after every input, and restarts after a quit. Nobody clears any log:
// memory must stay flat all the same.
TEST(Soak, SessionThroughTheFrontEndCoreKeepsMemoryFlat) {
    char tmpl[] = "/tmp/quarn-soak-core-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
#ifdef QUARN_SOAK_SANITIZED
    // Memory is not measured under a sanitizer: a short session walks the
    // core's paths for it.
    const long n = std::min(soak_actions(), 3000L);
#else
    // At most a quarter of a million: each action costs about five of the
    // soak above, and that many already show a growth of a few bytes an
    // update.
    const long n = std::min(soak_actions(), 250000L);
#endif
    ASSERT_GT(n, warm_up_actions);

    std::mt19937 rng(soak_seed());
    auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<uint32_t>(k)); };
    frontend::core core;
    ivhost::options opt;
    opt.root = root;
    double t = 1000;
    long painted = 0, starts = 0;
    auto start = [&] {
        ivhost::reset(opt);
        ivhost::set_front_end(nullptr);
        core.attach();
        reset_to_load_state();
        InkViewMain(event_handler);
        core.begin(t);
        ++starts;
    };
    static const int keys[] = {KEY_CODE_UP,    KEY_CODE_DOWN, KEY_CODE_LEFT,
                               KEY_CODE_RIGHT, KEY_CODE_OK,   KEY_CODE_MENU};
    std::vector<long> heap_samples, rss_samples;
    std::string fault;
    start();
    for (long a = 0; a < n && fault.empty(); ++a) {
        if (!ivhost::app_running()) start();
        // No Back: one long session, as a player's in one window or tab (the
        // soak above quits and starts again often).
        const int code = keys[pick(5) < 4 ? pick(4) : 4 + pick(2)];
        core.key_down(1, code, t);
        // Mostly taps; now and then a hold that repeats or acts long. Menu
        // is held (a new board): its menu's choices would end the session.
        t += pick(8) == 0 || code == KEY_CODE_MENU ? 600 + pick(600) : 20 + pick(100);
        core.step(t);
        core.key_up(1, t);
        if (pick(500) == 0) core.turn(t);
        if (pick(50) == 0) core.release_all(t);
        t += 30 + pick(300);
        const double wake = core.step(t);
        if (wake >= 0 && pick(4) == 0) t = std::max(t, wake);
        core.step(t);
        painted += static_cast<long>(core.paint(t).size());
        if (ivhost::app_running()) {
            fault = quarn_check::game_fault(g_game);
            if (fault.empty()) fault = quarn_check::shell_fault();
            if (!fault.empty()) fault = "action " + std::to_string(a) + ": " + fault;
        }
        if (a >= warm_up_actions && a % sample_every == 0) {
            heap_samples.push_back(heap_in_use());
            rss_samples.push_back(resident_bytes());
        }
    }
    core.close(t);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    ASSERT_EQ(fault, "");
    EXPECT_GT(painted, 0);
    std::printf("soak: through the core, %ld actions, %ld starts, %ld areas painted, %u saves\n", n,
                starts, painted, core.saves());
#ifdef QUARN_SOAK_SANITIZED
    std::printf("soak: memory not measured under a sanitizer\n");
#else
    const long heap_growth = growth_between_halves(heap_samples);
    const long rss_growth = growth_between_halves(rss_samples);
    std::printf(
        "soak: through the core, %zu samples; heap in use grew %ld bytes, resident %ld "
        "bytes\n",
        heap_samples.size(), heap_growth, rss_growth);
    // An update log nobody reads grows by about an update per action: 20
    // bytes each, in a vector that doubles.
    EXPECT_LE(heap_growth, 64 * 1024);
    EXPECT_LE(rss_growth, 1024 * 1024);
#endif
}

// The records the settings file holds, as "played/won" summed over the
// difficulties; "" when there is no file, "partial" when a key is missing.
std::string file_records(const std::string& root) {
    std::ifstream in(root + "/system/config/quarn.cfg", std::ios::binary);
    if (!in) return "";
    std::string line;
    int keys = 0;
    long played = 0, won = 0;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const long v = std::atol(line.c_str() + eq + 1);
        ++keys;
        if (key.rfind("played", 0) == 0) played += v;
        if (key.rfind("won", 0) == 0) won += v;
    }
    if (keys < 4 + 3 * DIFFICULTY_COUNT) return "partial";
    return std::to_string(played) + "/" + std::to_string(won);
}

long played_of(const std::string& records) {
    return std::atol(records.c_str());
}

// One copy of the game playing sessions on root until it has made n
// actions, each session holding the folder as the window and quarn-sim do
// (a copy that finds it held plays without saving). At every start the file
// is whole and its games played never fewer than this copy saw last.
std::string play_copy(const std::string& root, uint32_t seed, long n) {
    soak_player player(seed, n);
    ivhost::options opt;
    opt.root = root;
    long seen = 0;
    while (player.counts.actions < n && player.fault.empty()) {
        ivhost::data_folder_lock lock;
        opt.saves_refused = lock.take(root) != ivhost::lock_result::held;
        const std::string records = file_records(root);
        if (records == "partial") return "a start found the settings file partial";
        if (played_of(records) < seen)
            return "games played went back from " + std::to_string(seen) + " to " + records;
        seen = played_of(records);
        play_session(player, opt);
    }
    return player.fault;
}

// Two copies of the game, in two processes, on one data folder: whatever
// their sessions' order, no start finds the file partial, no record goes
// back, and no temporary file is left.
TEST(Soak, TwoCopiesOnOneFolderKeepEveryRecordWhole) {
    char tmpl[] = "/tmp/quarn-soak-two-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    const long n = std::max(soak_actions() / 4, 500L);

    std::fflush(nullptr);
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const std::string fault = play_copy(root, soak_seed() + 1, n);
        if (!fault.empty()) std::fprintf(stderr, "the other copy: %s\n", fault.c_str());
        std::fflush(nullptr);
        _exit(fault.empty() ? 0 : 1);
    }
    EXPECT_EQ(play_copy(root, soak_seed(), n), "");
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy failed";

    const std::string records = file_records(root);
    EXPECT_NE(records, "partial");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(root + "/system/config"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"quarn.cfg"});
    std::printf("soak: two copies, %ld actions each; the file holds %s games played/won\n", n,
                records.c_str());
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace
