// Configuration files under the data root, and the global configuration.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "stand_in_support.h"

using namespace stand_in_test;
namespace fs = std::filesystem;

namespace {

const char* const path = "/mnt/ext1/system/config/quarn.cfg";

class Config : public StandIn {
  protected:
    fs::path file() const { return root / "system/config/quarn.cfg"; }
    void write_file(const std::string& data) {
        fs::create_directories(file().parent_path());
        std::ofstream(file(), std::ios::binary) << data;
    }
    std::string read_file() {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(Config, RoundTripCreatesTheFoldersAndLeavesNoTemporaryFile) {
    inkview_config* c = OpenConfig(path, nullptr);  // the file does not exist yet
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "difficulty", 7), 7);
    WriteInt(c, "difficulty", 3);
    WriteInt(c, "best0", -2147483647 - 1);
    WriteInt(c, "difficulty", 2);  // overwrites
    EXPECT_EQ(ReadInt(c, "difficulty", 0), 2);
    EXPECT_EQ(SaveConfig(c), 1);
    CloseConfig(c);
    EXPECT_EQ(read_file(), "difficulty=2\nbest0=-2147483648\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);

    c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "difficulty", 0), 2);
    EXPECT_EQ(ReadInt(c, "best0", 0), -2147483647 - 1);
    CloseConfig(c);
}

TEST_F(Config, ReadIntTakesOnlyWholeNumbersWithinInt32) {
    write_file(
        "a=42\nb= -17 \nc=abc\nd=12x\ne=2147483647\nf=2147483648\ng=-2147483648\n"
        "h=-2147483649\ni=\nj=99999999999999999999999\nk=+5\nl=0x10\nm=1.5\nn=-\n");
    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    struct {
        const char* key;
        int expected;
    } cases[] = {{"a", 42}, {"b", -17},       {"c", -1}, {"d", -1}, {"e", 2147483647},
                 {"f", -1}, {"g", INT32_MIN}, {"h", -1}, {"i", -1}, {"j", -1},
                 {"k", 5},  {"l", -1},        {"m", -1}, {"n", -1}, {"absent", -1}};
    for (auto& k : cases) EXPECT_EQ(ReadInt(c, k.key, -1), k.expected) << k.key;
    EXPECT_STREQ(ReadString(c, "c", nullptr), "abc");
    EXPECT_EQ(ReadString(c, "absent", nullptr), nullptr);
    CloseConfig(c);
}

TEST_F(Config, HostileFilesNeitherCrashNorHang) {
    std::string junk = "no equals sign\n=novalue\n\r\n";
    junk += std::string(100000, 'x') + "=1\n";  // overlong line: skipped
    junk += "good=5\r\n";
    for (int i = 0; i < 4096; ++i) junk += char(i * 37);  // binary
    junk += "\nlater=6\n";
    write_file(junk);
    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "good", 0), 5);
    EXPECT_EQ(ReadInt(c, "later", 0), 6);
    CloseConfig(c);

    // A folder where the file should be: nothing to read, nothing to save over.
    fs::remove(file());
    fs::create_directories(file());
    EXPECT_EQ(OpenConfig(path, nullptr), nullptr);
    EXPECT_TRUE(fs::is_directory(file()));
}

// A file that is there but not read whole gives no handle: a handle would
// read as defaults, and its save would replace what could not be read. A
// file that is not there gives an empty one.
TEST_F(Config, OnlyAWholeRegularFileOfAtMost1MiBIsRead) {
    const size_t limit = 1 << 20;
    // Short keys up to the limit, as a save writes them back.
    std::string at_limit;
    for (int k = 0; at_limit.size() < limit - 64; ++k) at_limit += "k" + std::to_string(k) + "=1\n";
    at_limit += "pad=" + std::string(limit - at_limit.size() - 13, 'x') + "\nlast=12\n";
    ASSERT_EQ(at_limit.size(), limit);
    write_file(at_limit);
    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "last", 0), 12);
    // Nor is a file written that the next open would refuse.
    WriteInt(c, "more", 1);
    EXPECT_EQ(SaveConfig(c), 0);
    CloseConfig(c);
    EXPECT_TRUE(read_file() == at_limit);  // no diff of two 1 MiB texts

    // One record across the limit: never half-read.
    std::string over = "first=1\n";
    over += std::string(limit - over.size() - 5, '#') + "\nplayed0=123456789\n";
    write_file(over);
    EXPECT_EQ(OpenConfig(path, nullptr), nullptr);
    EXPECT_TRUE(read_file() == over);

    fs::remove(file());
    fs::create_symlink("quarn.cfg", file());  // a link to itself
    EXPECT_EQ(OpenConfig(path, nullptr), nullptr);
    fs::remove(file());
    fs::create_symlink("/dev/zero", file());
    EXPECT_EQ(OpenConfig(path, nullptr), nullptr);
    fs::remove(file());
    if (geteuid() != 0) {  // root reads a file of mode 000 all the same
        write_file("difficulty=1\n");
        chmod(file().c_str(), 0);
        EXPECT_EQ(OpenConfig(path, nullptr), nullptr);
        chmod(file().c_str(), 0644);
        fs::remove(file());
    }

    // Absent, also behind a dangling link: an empty handle.
    c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    CloseConfig(c);
    fs::create_symlink("elsewhere.cfg", file());
    c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    CloseConfig(c);
}

TEST_F(Config, AFifoInPlaceOfTheFileDoesNotBlock) {
    GTEST_FLAG_SET(death_test_style, "fast");
    fs::create_directories(file().parent_path());
    ASSERT_EQ(mkfifo(file().c_str(), 0644), 0);
    EXPECT_EXIT(
        {
            alarm(10);  // a blocking open would wait for a writer for ever
            std::exit(OpenConfig(path, nullptr) == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(fs::status(file()).type(), fs::file_type::fifo);
}

TEST_F(Config, ManyKeysAllComeBackInTheirOrder) {
    // About 1 MiB of short keys, one of them given twice: the later value
    // counts, the first place stays. A hang guard only; the speed is
    // bench/micro.cpp's.
    GTEST_FLAG_SET(death_test_style, "fast");
    std::string data;
    int keys = 0;
    while (data.size() < (1 << 20) - 32) data += "k" + std::to_string(keys++) + "=1\n";
    data += "k0=7\n";
    write_file(data);
    EXPECT_EXIT(
        {
            alarm(30);
            inkview_config* c = OpenConfig(path, nullptr);
            if (!c || ReadInt(c, "k0", 0) != 7 || ReadInt(c, "k1", 0) != 1) std::exit(1);
            if (ReadInt(c, ("k" + std::to_string(keys - 1)).c_str(), 0) != 1) std::exit(2);
            WriteInt(c, "new", 5);
            std::exit(SaveConfig(c) == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string saved = read_file();
    EXPECT_EQ(saved.substr(0, 10), "k0=7\nk1=1\n");
    EXPECT_EQ(saved.substr(saved.size() - 6), "new=5\n");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), keys + 1);
}

TEST_F(Config, AByteOrderMarkIsNoPartOfTheFirstKey) {
    write_file(
        "\xEF\xBB\xBF"
        "difficulty=2\nbest0=9\n");
    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "difficulty", 0), 2);
    EXPECT_EQ(SaveConfig(c), 1);
    CloseConfig(c);
    EXPECT_EQ(read_file(), "difficulty=2\nbest0=9\n");
    // Only at the very start: elsewhere the bytes are a key's own.
    write_file(
        "a=1\n\xEF\xBB\xBF"
        "b=2\n");
    c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "b", 0), 0);
    CloseConfig(c);
}

// A linked settings file stays a link; the new file replaces its target,
// through a temporary file in the target's folder.
TEST_F(Config, SavingThroughALinkReplacesItsTarget) {
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(file().parent_path());
    struct chain {
        const char* name;
        fs::path link_to;         // what quarn.cfg points at
        fs::path target;          // the file that must get the values
        const char* old_content;  // null: no target yet
    } cases[] = {
        {"relative", "../../elsewhere/real.cfg", elsewhere / "real.cfg", "difficulty=1\n"},
        {"absolute", elsewhere / "abs.cfg", elsewhere / "abs.cfg", "difficulty=1\n"},
        {"two links", elsewhere / "hop", elsewhere / "end.cfg", "difficulty=1\n"},
        {"dangling", elsewhere / "new.cfg", elsewhere / "new.cfg", nullptr},
    };
    fs::create_symlink("end.cfg", elsewhere / "hop");
    for (const chain& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove(file());
        fs::create_symlink(k.link_to, file());
        if (k.old_content) std::ofstream(k.target, std::ios::binary) << k.old_content;
        inkview_config* c = OpenConfig(path, nullptr);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(ReadInt(c, "difficulty", 0), k.old_content ? 1 : 0);
        WriteInt(c, "difficulty", 3);
        EXPECT_EQ(SaveConfig(c), 1);
        CloseConfig(c);
        EXPECT_TRUE(fs::is_symlink(file()));
        EXPECT_EQ(fs::read_symlink(file()), k.link_to);
        std::ifstream in(k.target, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), "difficulty=3\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);
    }
    // Nothing but the targets and the one link in between.
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), {}), 5);
}

TEST_F(Config, ACrashedSaveIsTakenOverByTheNext) {
    GTEST_FLAG_SET(death_test_style, "fast");
    write_file("difficulty=1\n");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EXIT(
            {
                ivhost::set_save_fault(ivhost::save_fault::crash);
                inkview_config* c = OpenConfig(path, nullptr);
                WriteInt(c, "difficulty", 2);
                SaveConfig(c);
                std::exit(0);
            },
            ::testing::ExitedWithCode(ivhost::save_crash_exit_code), "");
    }
    EXPECT_EQ(read_file(), "difficulty=1\n");
    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    WriteInt(c, "difficulty", 3);
    EXPECT_EQ(SaveConfig(c), 1);
    CloseConfig(c);
    EXPECT_EQ(read_file(), "difficulty=3\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);
}

TEST_F(Config, PathsOutsideTheDataRootAreRefused) {
    for (const char* p : {"/mnt/ext1/../escape.cfg", "/mnt/ext1/system/../../escape.cfg",
                          "/mnt/ext1/system/config/..", "/etc/passwd", "relative.cfg",
                          "/mnt/ext10/x.cfg", "/mnt/ext1", "/mnt/ext1/", ""}) {
        inkview_config* c = OpenConfig(p, nullptr);
        EXPECT_EQ(c, nullptr) << p;
        CloseConfig(c);
    }
    EXPECT_EQ(OpenConfig(nullptr, nullptr), nullptr);
    EXPECT_FALSE(fs::exists(root.parent_path() / "escape.cfg"));
    // Dots that are not a climb are fine.
    inkview_config* c = OpenConfig("/mnt/ext1/./a..b/c.cfg", nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(SaveConfig(c), 1);
    CloseConfig(c);
    EXPECT_TRUE(fs::exists(root / "a..b/c.cfg"));
}

TEST_F(Config, NoRootGivesNoHandle) {
    opt.root.clear();
    ivhost::reset(opt);
    EXPECT_EQ(OpenConfig(path, nullptr), nullptr);
}

TEST_F(Config, AFailedSaveReportsFailureAndLeavesTheOldFileWhole) {
    write_file("difficulty=1\n");
    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    WriteInt(c, "difficulty", 2);
    chmod(file().parent_path().c_str(), 0500);  // no new files in the folder
    const bool root_user = access(file().parent_path().c_str(), W_OK) == 0;
    if (!root_user) {
        EXPECT_EQ(SaveConfig(c), 0);
        EXPECT_EQ(read_file(), "difficulty=1\n");
    }
    chmod(file().parent_path().c_str(), 0755);
    EXPECT_EQ(SaveConfig(c), 1);
    EXPECT_EQ(read_file(), "difficulty=2\n");
    CloseConfig(c);

    // The data root is a file: its folders cannot be made.
    opt.root = (root / "plain").string();
    std::ofstream(opt.root) << "x";
    ivhost::reset(opt);
    c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    WriteInt(c, "a", 1);
    EXPECT_EQ(SaveConfig(c), 0);
    CloseConfig(c);
}

TEST_F(Config, NullHandlesAreHarmless) {
    EXPECT_EQ(ReadInt(nullptr, "a", 3), 3);
    EXPECT_STREQ(ReadString(nullptr, "a", "d"), "d");
    WriteInt(nullptr, "a", 1);
    EXPECT_EQ(SaveConfig(nullptr), 0);
    CloseConfig(nullptr);
}

TEST_F(Config, GlobalConfigurationGivesTheLanguageWhenThereIsOne) {
    inkview_config* g = GetGlobalConfig();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(ReadString(g, "language", nullptr), nullptr);
    opt.has_language = true;
    opt.language = "ru_RU";
    ivhost::reset(opt);
    g = GetGlobalConfig();
    EXPECT_STREQ(ReadString(g, "language", nullptr), "ru_RU");
    CloseConfig(g);  // never really closed
    EXPECT_STREQ(ReadString(GetGlobalConfig(), "language", nullptr), "ru_RU");
    EXPECT_EQ(SaveConfig(g), 0);
}

}  // namespace

namespace {

// Another copy of the stand-in, in a child process, saving `value` under
// "who"; it stops itself once its new file is written, before putting it in
// place, and goes on when let.
struct held_save {
    pid_t pid = -1;
    explicit held_save(const char* value) {
        pid = fork();
        if (pid != 0) return;
        ivhost::set_save_fault(ivhost::save_fault::pause);
        inkview_config* c = OpenConfig(path, nullptr);
        WriteInt(c, "who", std::atoi(value));
        _exit(SaveConfig(c) == 1 ? 0 : 1);
    }
    // Until it has stopped inside its save.
    bool wait_held() {
        int status = 0;
        return waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    // Lets it finish; its exit status (0: its save succeeded).
    int finish() {
        kill(pid, SIGCONT);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
};

}  // namespace

// Two copies saving at once: each writes a file of its own, neither removes
// the other's, and the file is always one of them whole.
TEST_F(Config, TwoCopiesSavingAtOnceNeverMeet) {
    write_file("who=0\n");
    held_save other("1");
    ASSERT_TRUE(other.wait_held());
    EXPECT_EQ(read_file(), "who=0\n");  // its new file is not yet the file

    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    WriteInt(c, "who", 2);
    EXPECT_EQ(SaveConfig(c), 1);
    CloseConfig(c);
    EXPECT_EQ(read_file(), "who=2\n");

    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(read_file(), "who=1\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);
}

// What a save sweeps beside the file: only unlocked regular files of its own
// temporary pattern. Everything else in the folder is left as it is.
TEST_F(Config, ASaveSweepsOnlyItsOwnDeadTemporaryFiles) {
    write_file("a=1\n");
    const fs::path dir = file().parent_path();
    const std::vector<std::string> dead = {"quarn.cfg.tmp", "quarn.cfg.tmp.123.4",
                                           "quarn.cfg.tmp.1.99999"};
    const std::vector<std::string> kept = {
        "quarn.cfg.tmpx",    "quarn.cfg.tmp.1.x",  "quarn.cfg.tmp.1",     "quarn.cfg.tmp..1",
        "other.cfg.tmp.1.1", "xquarn.cfg.tmp.1.1", "quarn.cfg.tmp.7.7.7", "quarn.cfg.bak"};
    for (const auto& n : dead) std::ofstream(dir / n) << "left by a crash\n";
    for (const auto& n : kept) std::ofstream(dir / n) << "someone else's\n";
    // Of the pattern, but a folder, a link and a file a live save holds.
    fs::create_directory(dir / "quarn.cfg.tmp.5.5");
    std::ofstream(root / "elsewhere") << "linked to\n";
    fs::create_symlink(root / "elsewhere", dir / "quarn.cfg.tmp.6.6");
    std::ofstream(dir / "quarn.cfg.tmp.8.8") << "being written\n";
    const int live = open((dir / "quarn.cfg.tmp.8.8").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // The lock of a save in another process, held until it is killed.
        if (flock(live, LOCK_EX) != 0) _exit(1);
        raise(SIGSTOP);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status));
    close(live);

    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    WriteInt(c, "a", 2);
    EXPECT_EQ(SaveConfig(c), 1);
    CloseConfig(c);
    kill(holder, SIGKILL);
    waitpid(holder, &status, 0);

    EXPECT_EQ(read_file(), "a=2\n");
    for (const auto& n : dead) EXPECT_FALSE(fs::exists(fs::symlink_status(dir / n))) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::is_regular_file(dir / n)) << n;
    EXPECT_TRUE(fs::is_directory(dir / "quarn.cfg.tmp.5.5"));
    EXPECT_TRUE(fs::is_symlink(dir / "quarn.cfg.tmp.6.6"));
    EXPECT_TRUE(fs::is_regular_file(root / "elsewhere"));
    EXPECT_TRUE(fs::is_regular_file(dir / "quarn.cfg.tmp.8.8"));
}

// Why a save failed is kept for the front end to say; a success clears it.
TEST_F(Config, AFailedSaveSaysWhy) {
    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    WriteInt(c, "a", 1);
    ivhost::set_save_fault(ivhost::save_fault::read_only);
    EXPECT_EQ(SaveConfig(c), 0);
    EXPECT_NE(ivhost::last_save_error().find("Read-only file system"), std::string::npos)
        << ivhost::last_save_error();
    ivhost::set_save_fault(ivhost::save_fault::none);
    EXPECT_EQ(SaveConfig(c), 1);
    EXPECT_EQ(ivhost::last_save_error(), "");
    CloseConfig(c);
    // A copy that another one keeps out saves nothing and says so.
    write_file("a=5\n");
    opt.saves_refused = true;
    ivhost::reset(opt);
    c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "a", 0), 5);
    WriteInt(c, "a", 6);
    EXPECT_EQ(SaveConfig(c), 0);
    EXPECT_NE(ivhost::last_save_error().find("another copy"), std::string::npos);
    CloseConfig(c);
    EXPECT_EQ(read_file(), "a=5\n");
}

namespace {

mode_t mode_of(const fs::path& p) {
    struct stat sb {};
    return stat(p.c_str(), &sb) == 0 ? sb.st_mode & 07777 : 0;
}

}  // namespace

// A save replaces the file with one of the same permissions: a file kept
// private stays private. A first save makes an ordinary one.
TEST_F(Config, ASaveKeepsTheModeOfTheFileItReplaces) {
    const struct {
        mode_t before;  // 0: no file yet
        mode_t after;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0664, 0664}, {0604, 0604}, {0, 0644}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.before));
        fs::remove_all(file().parent_path());
        if (k.before) {
            write_file("a=1\n");
            ASSERT_EQ(chmod(file().c_str(), k.before), 0);
        }
        inkview_config* c = OpenConfig(path, nullptr);
        ASSERT_NE(c, nullptr);
        WriteInt(c, "a", 2);
        EXPECT_EQ(SaveConfig(c), 1) << ivhost::last_save_error();
        CloseConfig(c);
        EXPECT_EQ(mode_of(file()), k.after);
        chmod(file().c_str(), 0644);
        EXPECT_EQ(read_file(), "a=2\n");
    }
}

// Through a link out of the config folder: the target gets the new values
// and keeps its mode, and files beside it that only look like a save's
// leftovers are not the game's to remove.
TEST_F(Config, ASaveThroughALinkTouchesNothingBesideItsTarget) {
    const fs::path secret = root / "secretdir";
    fs::create_directories(secret);
    fs::create_directories(file().parent_path());
    std::ofstream(secret / "credentials") << "token=1\n";
    ASSERT_EQ(chmod((secret / "credentials").c_str(), 0600), 0);
    const std::vector<std::string> others = {"credentials.tmp", "credentials.tmp.1.1",
                                             "quarn.cfg.tmp", "quarn.cfg.tmp.2.2"};
    for (const auto& n : others) std::ofstream(secret / n) << "not the game's\n";
    fs::create_symlink(secret / "credentials", file());
    // What a crash left in the game's own folder is still swept.
    std::ofstream(file().parent_path() / "quarn.cfg.tmp.3.3") << "left by a crash\n";

    inkview_config* c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    WriteInt(c, "a", 2);
    EXPECT_EQ(SaveConfig(c), 1) << ivhost::last_save_error();
    CloseConfig(c);

    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(mode_of(secret / "credentials"), 0600u);
    std::ifstream in(secret / "credentials");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "token=1\na=2\n");
    for (const auto& n : others) EXPECT_TRUE(fs::is_regular_file(secret / n)) << n;
    EXPECT_EQ(std::distance(fs::directory_iterator(secret), {}), 5);
    EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);
}

// A settings file without write permission stays as it is, also for a
// process the system would let write it (root): the save fails and says so.
TEST_F(Config, AReadOnlyFileIsNotReplaced) {
    const fs::path elsewhere = root / "elsewhere.cfg";
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "through a link" : "the file itself");
        fs::remove_all(file().parent_path());
        fs::remove(elsewhere);
        fs::create_directories(file().parent_path());
        const fs::path real = linked ? elsewhere : file();
        std::ofstream(real) << "won0=5\n";
        if (linked) fs::create_symlink(elsewhere, file());
        ASSERT_EQ(chmod(real.c_str(), 0444), 0);
        inkview_config* c = OpenConfig(path, nullptr);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(ReadInt(c, "won0", 0), 5);
        WriteInt(c, "won0", 6);
        EXPECT_EQ(SaveConfig(c), 0);
        EXPECT_NE(ivhost::last_save_error().find("read-only"), std::string::npos)
            << ivhost::last_save_error();
        CloseConfig(c);
        EXPECT_EQ(mode_of(real), 0444u);
        std::ifstream in(real);
        std::stringstream ss;
        ss << in.rdbuf();
        EXPECT_EQ(ss.str(), "won0=5\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);
    }
}
