// The settings file when the disk misbehaves: a full disk, a read-only
// folder, a file where the folder should be, a folder where the file should
// be, and a crash between writing the new file and putting it in place.
// Each time the old file must stay whole, the game must go on, and the next
// save must succeed once the fault is gone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/key_test_screen.h"
#include "check/app_check.h"
#include "game/game_state.h"
#include "inkview/host.h"
#include "ui/main_menu.h"
#include "ui/settings.h"
#include "ui/texts.h"

namespace fs = std::filesystem;

namespace {

// What an earlier session left: Expert, "?" marks off, Russian, some records.
const char old_file[] =
    "difficulty=2\nquestion=0\ntimer=1\nlanguage=0\n"
    "best0=41\nplayed0=12\nwon0=7\nbest1=0\nplayed1=3\nwon1=0\n"
    "best2=0\nplayed2=0\nwon2=0\nbest3=0\nplayed3=0\nwon3=0\n";

std::string read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Runs the app once: start, the script, then the exit event if the app is
// still running.
struct scripted : ivhost::front_end {
    std::function<void()> script;
    void run() override {
        script();
        if (ivhost::app_running()) ivhost::exit_app();
    }
};

void tap(int code) {
    ivhost::send_key(EVT_KEY_PRESS, code);
    ivhost::send_key(EVT_KEY_RELEASE, code);
}

// Switching the language is the one save during a game.
void switch_language() {
    tap(KEY_CODE_MENU);
    ASSERT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::menu);
    ASSERT_TRUE(ivhost::menu_choose(MENU_LANGUAGE));
}

// Opens a cell and moves the cursor: the game is under way.
void play_a_little() {
    tap(KEY_CODE_OK);
    tap(KEY_CODE_LEFT);
    tap(KEY_CODE_UP);
}

class SettingsFault : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quarn-faults-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        dir = root / "system" / "config";
        file = dir / "quarn.cfg";
    }
    void TearDown() override {
        ivhost::set_save_fault(ivhost::save_fault::none);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void run_app(std::function<void()> script) {
        ivhost::options opt;
        opt.root = root.string();
        ivhost::reset(opt);
        scripted fe;
        fe.script = std::move(script);
        ivhost::set_front_end(&fe);
        reset_to_load_state();
        InkViewMain(event_handler);
        ivhost::set_front_end(nullptr);
    }

    void write_old_file() {
        fs::create_directories(dir);
        std::ofstream(file, std::ios::binary) << old_file;
    }

    // The values the file holds, read back through the stand-in.
    std::string file_values() {
        std::string out;
        run_outside_app([&] {
            inkview_config* cfg = OpenConfig(SETTINGS_PATH, nullptr);
            if (!cfg) return;
            const char* keys[] = {"difficulty", "question", "timer", "language",
                                  "best0",      "played0",  "won0",  "played1"};
            for (const char* k : keys)
                out += std::string(k) + "=" + std::to_string(ReadInt(cfg, k, -99)) + " ";
            CloseConfig(cfg);
        });
        return out;
    }
    void run_outside_app(const std::function<void()>& f) {
        ivhost::options opt;
        opt.root = root.string();
        ivhost::reset(opt);
        f();
    }

    // The game and its panel are consistent and the cursor still answers.
    void expect_game_goes_on() {
        EXPECT_TRUE(ivhost::app_running());
        EXPECT_EQ(quarn_check::game_fault(g_game), "");
        EXPECT_EQ(quarn_check::panel_fault(), "");
        const int32_t x = g_game.cursor_x;
        tap(x > 0 ? KEY_CODE_LEFT : KEY_CODE_RIGHT);
        EXPECT_NE(g_game.cursor_x, x);
        EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    }

    fs::path root, dir, file;
};

// Fills the file system as far as this process is concerned: writes to
// regular files past `bytes` fail (EFBIG) instead of raising SIGXFSZ.
class file_size_limit {
  public:
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lim = saved_;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit saved_{};
    sighandler_t old_handler_;
};

// A fault that lets the old file exist: it must come out of every failed
// save byte for byte.
struct old_file_fault {
    const char* name;
    std::function<std::function<void()>()> install;  // gives the remover
};

TEST_F(SettingsFault, OldFileSurvivesFailedSavesAndNextSaveSucceeds) {
    std::unique_ptr<file_size_limit> limit;
    const old_file_fault faults[] = {
        {"disk full, nothing written",
         [&] {
             limit = std::make_unique<file_size_limit>(0);
             return std::function<void()>([&] { limit.reset(); });
         }},
        {"disk full, part written",
         [&] {
             limit = std::make_unique<file_size_limit>(20);
             return std::function<void()>([&] { limit.reset(); });
         }},
        {"read-only folder",
         [] {
             ivhost::set_save_fault(ivhost::save_fault::read_only);
             return std::function<void()>([] { ivhost::set_save_fault(ivhost::save_fault::none); });
         }},
    };
    for (const old_file_fault& f : faults) {
        SCOPED_TRACE(f.name);
        fs::remove_all(dir);
        write_old_file();

        std::function<void()> remove_fault;
        run_app([&] {
            EXPECT_EQ(g_game.difficulty, 2);
            EXPECT_EQ(get_language(), LANG_RUSSIAN);
            play_a_little();
            remove_fault = f.install();
            switch_language();
            EXPECT_EQ(get_language(), LANG_ENGLISH);
            EXPECT_EQ(read_bytes(file), old_file);
            expect_game_goes_on();
            // The exit event saves again, into the same fault.
        });
        EXPECT_EQ(read_bytes(file), old_file);
        remove_fault();
        // No half-written file left behind beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

        // The next session still sees the old values and saves fine.
        run_app([&] {
            EXPECT_EQ(g_game.difficulty, 2);
            EXPECT_EQ(get_language(), LANG_RUSSIAN);
            EXPECT_EQ(g_game.best[0], 41);
            switch_language();
        });
        EXPECT_EQ(file_values(),
                  "difficulty=2 question=0 timer=1 language=1 best0=41 played0=12 won0=7 "
                  "played1=3 ");
    }
}

// Faults where no old file can be there: a file where the folder should be,
// a folder where the file should be.
TEST_F(SettingsFault, PathBlockedSaveFailsQuietlyUntilCleared) {
    struct blocked {
        const char* name;
        fs::path block;  // what stands in the way
        bool as_folder;
    };
    const blocked cases[] = {
        {"the file's path is a folder", file, true},
        {"the folder's path is a file", dir, false},
    };
    for (const blocked& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "system");
        if (c.as_folder) {
            fs::create_directories(c.block / "inside");
        } else {
            fs::create_directories(c.block.parent_path());
            std::ofstream(c.block) << "not a folder\n";
        }

        run_app([&] {
            // Loads as on a first start.
            EXPECT_EQ(g_game.difficulty, 0);
            EXPECT_EQ(g_game.question, 1);
            play_a_little();
            switch_language();
            expect_game_goes_on();
        });
        // What stood in the way is left as it was.
        if (c.as_folder) {
            EXPECT_TRUE(fs::is_directory(c.block / "inside"));
        } else {
            EXPECT_EQ(read_bytes(c.block), "not a folder\n");
        }

        fs::remove_all(c.block);
        int32_t language = -1;
        run_app([&] {
            g_game.best[0] = 55;
            language = get_language();
        });
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(file_values(),
                  "difficulty=0 question=1 timer=1 language=" + std::to_string(language) +
                      " best0=55 played0=0 won0=0 played1=0 ");
    }
}

// The process dies after the new file is written and before it replaces the
// old one: a real exit of a child process, at that very moment.
TEST_F(SettingsFault, CrashBeforeRenameKeepsOldFile) {
    // The child is a plain fork, so it writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    write_old_file();
    EXPECT_EXIT(
        {
            run_app([] {
                play_a_little();
                ivhost::set_save_fault(ivhost::save_fault::crash);
                switch_language();
            });
            std::exit(0);  // the save did not crash: wrong
        },
        ::testing::ExitedWithCode(ivhost::save_crash_exit_code), "");
    EXPECT_EQ(read_bytes(file), old_file);

    run_app([&] {
        EXPECT_EQ(g_game.difficulty, 2);
        EXPECT_EQ(get_language(), LANG_RUSSIAN);
        play_a_little();
        expect_game_goes_on();
    });
    EXPECT_EQ(file_values(),
              "difficulty=2 question=0 timer=1 language=0 best0=41 played0=12 won0=7 played1=3 ");
}

// Something is where the file should be, but it is not read whole: the game
// starts as on a first start and its exit must not save over it. Each run is
// a child with an alarm, as a FIFO would block a reading that waits.
TEST_F(SettingsFault, FileThatCannotBeReadWholeIsLeftAsItIs) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // A record that crosses the 1 MiB mark: cut there it would read as 1234.
    std::string over_limit = old_file;
    over_limit += std::string((1 << 20) - over_limit.size() - 4, '#') + "\nplayed0=123456789\n";
    const bool root_reads_all = geteuid() == 0;
    struct unreadable {
        const char* name;
        std::function<void()> make;
    };
    const unreadable cases[] = {
        {"no read permission",
         [&] {
             write_old_file();
             chmod(file.c_str(), 0);
         }},
        {"link to itself", [&] { fs::create_symlink("quarn.cfg", file); }},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }},
        {"over 1 MiB", [&] { std::ofstream(file, std::ios::binary) << over_limit; }},
    };
    for (const unreadable& c : cases) {
        SCOPED_TRACE(c.name);
        if (root_reads_all && std::string(c.name) == "no read permission") continue;
        fs::remove_all(root / "system");
        fs::create_directories(dir);
        c.make();
        struct stat before {};
        ASSERT_EQ(lstat(file.c_str(), &before), 0);
        EXPECT_EXIT(
            {
                alarm(20);
                int32_t loaded = -1;
                run_app([&] {
                    loaded = g_game.difficulty * 100 + g_game.best[0] + g_game.played[0];
                    play_a_little();
                    switch_language();
                });
                std::exit(loaded == 0 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        struct stat after {};
        ASSERT_EQ(lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        if (std::string(c.name) == "over 1 MiB") {
            EXPECT_TRUE(read_bytes(file) == over_limit);
        }
        chmod(file.c_str(), 0644);
    }
}

// Crashes between writing and renaming leave the new file beside the old;
// the next save takes it over, so nothing piles up in the folder.
TEST_F(SettingsFault, CrashesLeaveNothingBehindAfterTheNextSave) {
    GTEST_FLAG_SET(death_test_style, "fast");
    write_old_file();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EXIT(
            {
                run_app([] {
                    ivhost::set_save_fault(ivhost::save_fault::crash);
                    switch_language();
                });
                std::exit(0);
            },
            ::testing::ExitedWithCode(ivhost::save_crash_exit_code), "");
    }
    EXPECT_EQ(read_bytes(file), old_file);
    run_app([&] { switch_language(); });
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(file_values(),
              "difficulty=2 question=0 timer=1 language=1 best0=41 played0=12 won0=7 played1=3 ");
}

// What the settings file keeps of the game, as the game holds it.
std::string kept_values() {
    std::string s = "difficulty=" + std::to_string(g_game.difficulty) +
                    " question=" + std::to_string(g_game.question) +
                    " timer=" + std::to_string(g_game.timer) +
                    " language=" + std::to_string(get_language());
    for (int d = 0; d < DIFFICULTY_COUNT; ++d)
        s += " " + std::to_string(g_game.best[d]) + "/" + std::to_string(g_game.played[d]) + "/" +
             std::to_string(g_game.won[d]);
    return s;
}

// The file was replaced since `before` (a save puts a new file in place).
bool replaced_since(const fs::path& file, ino_t before) {
    struct stat sb {};
    return lstat(file.c_str(), &sb) == 0 && sb.st_ino != before;
}

ino_t inode_of(const fs::path& file) {
    struct stat sb {};
    return lstat(file.c_str(), &sb) == 0 ? sb.st_ino : 0;
}

// A start whose OpenConfig fails plays on a first start's values; its saves
// must not put them over records it never read, yet a first start whose
// file did not exist still keeps what it played.
TEST_F(SettingsFault, AStartThatCannotOpenTheFileKeepsTheRecordsItNeverRead) {
    for (const bool old_file_there : {true, false}) {
        SCOPED_TRACE(old_file_there ? "records on file" : "no file yet");
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (old_file_there) write_old_file();
        ivhost::fail_config_call(ivhost::config_call::open, 1);
        std::string at_exit;
        run_app([&] {
            play_a_little();
            switch_language();
            switch_language();
            at_exit = kept_values();
        });
        ASSERT_TRUE(ivhost::config_fault_fired());
        ivhost::fail_config_call(ivhost::config_call::open, 0);
        std::string loaded;
        run_app([&] { loaded = kept_values(); });
        if (old_file_there) {
            EXPECT_EQ(loaded.rfind("difficulty=2 question=0 timer=1 language=0 41/12/7", 0), 0u)
                << loaded;
        } else {
            EXPECT_EQ(loaded, at_exit);
        }
    }
}

// The reader's configuration calls may fail where the game makes them: each
// kind of call fails once, at its 1st, 2nd, ... call, until the countdown
// outlasts the calls of start -> language switch -> exit. Nothing may crash,
// the game and its panel stay sound, and the next start loads exactly the
// values of the last save that succeeded (the old file's when none did).
TEST_F(SettingsFault, EachConfigCallFailingOnceLeavesTheLastGoodValues) {
    const struct {
        const char* name;
        ivhost::config_call call;
    } kinds[] = {{"OpenConfig", ivhost::config_call::open},
                 {"ReadInt/ReadString", ivhost::config_call::read},
                 {"SaveConfig", ivhost::config_call::save}};
    std::string old_values;
    write_old_file();
    run_app([&] { old_values = kept_values(); });
    ASSERT_EQ(old_values.rfind("difficulty=2 question=0 timer=1 language=0 41/12/7", 0), 0u);
    int fired_calls = 0;
    for (const auto& kind : kinds) {
        for (uint32_t n = 1;; ++n) {
            SCOPED_TRACE(std::string(kind.name) + " failing at call " + std::to_string(n));
            ASSERT_LT(n, 1000u) << "the countdown never ran out";
            fs::remove_all(dir);
            write_old_file();
            std::string last_good = old_values;
            ivhost::fail_config_call(kind.call, n);
            ino_t before_exit = 0;
            run_app([&] {
                expect_game_goes_on();
                play_a_little();
                const ino_t before = inode_of(file);
                switch_language();
                if (replaced_since(file, before)) last_good = kept_values();
                expect_game_goes_on();
                before_exit = inode_of(file);
            });
            // The exit event saves after the script; the game's values are
            // still what it held then.
            if (replaced_since(file, before_exit)) last_good = kept_values();
            const bool fired = ivhost::config_fault_fired();
            ivhost::fail_config_call(kind.call, 0);
            std::string loaded;
            run_app([&] {
                loaded = kept_values();
                expect_game_goes_on();
            });
            EXPECT_EQ(loaded, last_good);
            if (!fired) break;
            ++fired_calls;
        }
    }
    // The sweep reached every call: a start reads the reader's language and
    // the file's 16 values, the run opens the file three times and saves it
    // twice.
    EXPECT_GE(fired_calls, 1 + 16 + 3 + 2);
}

}  // namespace
