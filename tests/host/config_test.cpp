// Configuration files under the data root, and the global configuration.
#include <sys/stat.h>

#include <chrono>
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

    // A huge file: only its beginning is read, and quickly.
    std::string huge = "first=1\n";
    huge += std::string(3 << 20, '\n');
    huge += "beyond=2\n";
    write_file(huge);
    const auto t0 = std::chrono::steady_clock::now();
    c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "first", 0), 1);
    EXPECT_EQ(ReadInt(c, "beyond", 0), 0);
    CloseConfig(c);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));

    // A folder where the file should be.
    fs::remove(file());
    fs::create_directories(file());
    c = OpenConfig(path, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ReadInt(c, "first", 9), 9);
    EXPECT_EQ(SaveConfig(c), 0);
    CloseConfig(c);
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
