// The lock one copy of the game holds on its settings file's folder.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data_lock.h"

namespace fs = std::filesystem;

namespace {

class DataLock : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quarn-lock-XXXXXX").string();
        ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Anything but a plain file where a lock goes, in the data folder or beside
// the settings file, may be shared with a copy that locks something else:
// no copy can be sure it is alone, so none is.
TEST_F(DataLock, OnlyAPlainFileIsTakenAsTheLock) {
    const struct {
        const char* name;
        void (*plant)(const fs::path& lock, const fs::path& dir);
    } kinds[] = {
        {"a folder", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
        {"a link to a file",
         [](const fs::path& l, const fs::path& d) {
             std::ofstream(d / "other") << "";
             fs::create_symlink(d / "other", l);
         }},
        {"a dangling link",
         [](const fs::path& l, const fs::path& d) { fs::create_symlink(d / "nothing", l); }},
        {"a FIFO", [](const fs::path& l, const fs::path&) { mkfifo(l.c_str(), 0644); }},
    };
    for (const char* where : {"", "system/config"}) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(std::string(k.name) + " in '" + where + "'");
            const fs::path root = dir / (std::string(k.name) + where).c_str();
            fs::create_directories(root / "system/config");
            const fs::path lock_file = root / where / ".quarn.lock";
            k.plant(lock_file, root);
            for (int copy = 0; copy < 2; ++copy) {
                ivhost::data_folder_lock lock;
                std::string why;
                EXPECT_EQ(lock.take(root.string(), &why), ivhost::lock_result::unavailable);
                EXPECT_NE(why.find(".quarn.lock: "), std::string::npos) << why;
            }
            EXPECT_TRUE(fs::exists(fs::symlink_status(lock_file)));
            // Nothing of a run that did not start is left.
            EXPECT_FALSE(fs::exists(
                fs::symlink_status(root / (*where ? "" : "system/config") / ".quarn.lock")));
        }
    }
}

// Two data roots whose config folder is one folder through a link share one
// settings file, so one lock; so do a root named by a link and the root.
TEST_F(DataLock, RootsThatReachOneSettingsFileShareOneLock) {
    const fs::path a = dir / "a", b = dir / "b", c = dir / "c";
    fs::create_directories(a / "system/config");
    fs::create_directories(b / "system");
    fs::create_symlink(a / "system/config", b / "system/config");
    fs::create_symlink(a, c);
    {
        ivhost::data_folder_lock first;
        ASSERT_EQ(first.take(a.string()), ivhost::lock_result::held);
        for (const fs::path& other : {b, c}) {
            ivhost::data_folder_lock second;
            std::string why;
            EXPECT_EQ(second.take(other.string(), &why), ivhost::lock_result::busy) << other;
            EXPECT_NE(why.find(".quarn.lock"), std::string::npos) << why;
        }
        EXPECT_TRUE(fs::is_regular_file(a / ".quarn.lock"));
        EXPECT_TRUE(fs::is_regular_file(a / "system/config/.quarn.lock"));
    }
    // Both go with the run; b's own lock went with its refused start.
    for (const fs::path& p :
         {a / ".quarn.lock", a / "system/config/.quarn.lock", b / ".quarn.lock"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(p))) << p;
}

// A config folder that cannot be made (a file in its way, a dangling link)
// holds no settings file yet: the data folder's lock alone keeps a second
// run on the root out. A root that is no folder gives no lock.
TEST_F(DataLock, WithoutAConfigFolderTheDataFolderIsStillHeld) {
    fs::create_directories(dir / "blocked/system");
    std::ofstream(dir / "blocked/system/config") << "not a folder\n";
    fs::create_directories(dir / "dangling/system");
    fs::create_symlink(dir / "nowhere", dir / "dangling/system/config");
    for (const char* root : {"blocked", "dangling"}) {
        ivhost::data_folder_lock first, second;
        EXPECT_EQ(first.take((dir / root).string()), ivhost::lock_result::held) << root;
        EXPECT_EQ(second.take((dir / root).string()), ivhost::lock_result::busy) << root;
    }
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    // A folder that takes no file takes no save either: the run plays, and
    // its saves fail and are said as they would without the lock.
    {
        ivhost::data_folder_lock lock;
        EXPECT_EQ(lock.take("/proc/self"), ivhost::lock_result::held);
    }
    std::ofstream(dir / "file") << "";
    for (const char* root : {"file", "missing"}) {
        ivhost::data_folder_lock lock;
        std::string why;
        EXPECT_EQ(lock.take((dir / root).string(), &why), ivhost::lock_result::unavailable) << root;
        EXPECT_FALSE(why.empty()) << root;
    }
}

}  // namespace
