#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "options.h"

namespace {

using frontend::parse_result;

struct fake_env {
    std::map<std::string, std::string> vars;
    frontend::env_lookup lookup() const {
        return [this](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    }
};

parse_result parse(const std::vector<std::string>& args, const fake_env& env,
                   frontend::command_line* out, std::string* error = nullptr) {
    std::string e;
    return frontend::parse_options(frontend::program::window, args,
                                   frontend::window_defaults(env.lookup()), out,
                                   error ? error : &e);
}

TEST(DesktopOptions, DefaultsComeFromTheEnvironment) {
    fake_env env{{{"HOME", "/home/p"}, {"LANG", "ru_RU.UTF-8"}}};
    frontend::command_line o;
    ASSERT_EQ(parse({}, env, &o), parse_result::ok);
    EXPECT_EQ(o.width, 600);
    EXPECT_EQ(o.height, 800);
    EXPECT_EQ(o.scale, 0);
    EXPECT_EQ(o.language, "ru");
    EXPECT_EQ(o.root, "/home/p/.local/share/quarn");
    EXPECT_FALSE(o.language_given);  // the locale's
    EXPECT_TRUE(o.flash);
    EXPECT_FALSE(o.trace);
    EXPECT_EQ(o.panel,
              ivhost::panel_model::changed);  // a reader drives only the pixels that changed
}

TEST(DesktopOptions, LanguageFollowsTheMessageLocale) {
    struct row {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* expected;
    } rows[] = {
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, "ru_RU.UTF-8", "ru"},
        {nullptr, nullptr, "RU", "ru"},
        {nullptr, nullptr, "r", "en"},
        {nullptr, nullptr, "de_DE.UTF-8", "en"},
        {nullptr, "ru_UA.UTF-8", "en_GB.UTF-8", "ru"},
        {"C", "ru_RU.UTF-8", "ru_RU.UTF-8", "en"},
        {"ru_RU.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "ru"},
        // An empty variable counts as unset.
        {"", "", "ru_RU.UTF-8", "ru"},
    };
    for (const row& r : rows) {
        fake_env env{{{"HOME", "/h"}}};
        if (r.lc_all) env.vars["LC_ALL"] = r.lc_all;
        if (r.lc_messages) env.vars["LC_MESSAGES"] = r.lc_messages;
        if (r.lang) env.vars["LANG"] = r.lang;
        EXPECT_EQ(frontend::language_from_locale(env.lookup()), r.expected)
            << (r.lc_all ? r.lc_all : "-") << " " << (r.lc_messages ? r.lc_messages : "-") << " "
            << (r.lang ? r.lang : "-");
    }
}

TEST(DesktopOptions, ScreenSizes) {
    struct row {
        const char* text;
        bool ok;
        int w, h;
    } rows[] = {
        {"600x800", true, 600, 800},
        {"758x1024", true, 758, 1024},
        {"1404X1872", true, 1404, 1872},
        {"800x600", true, 800, 600},
        {"small", true, 600, 800},
        {"medium", true, 758, 1024},
        {"HD", true, 1072, 1448},
        {"large", true, 1404, 1872},
        {"100x4096", true, 100, 4096},
        {"99x800", false, 0, 0},
        {"600x4097", false, 0, 0},
        {"99999999999x800", false, 0, 0},
        {"600x", false, 0, 0},
        {"x800", false, 0, 0},
        {"600x800x2", false, 0, 0},
        // Decimal only: no other base.
        {"600x0x10", false, 0, 0},
        {"0x258x800", false, 0, 0},
        {"600x0x320", false, 0, 0},
        {"0600x0800", true, 600, 800},
        {"+600x800", false, 0, 0},
        {"-600x800", false, 0, 0},
        {" 600x800", false, 0, 0},
        {"600*800", false, 0, 0},
        {"", false, 0, 0},
        {"huge", false, 0, 0},
    };
    for (const row& r : rows) {
        int w = -1, h = -1;
        EXPECT_EQ(frontend::parse_screen(r.text, &w, &h), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(w, r.w) << r.text;
            EXPECT_EQ(h, r.h) << r.text;
        } else {
            EXPECT_EQ(w, -1) << r.text << ": changed on failure";
        }
    }
}

TEST(DesktopOptions, EveryOptionInBothForms) {
    fake_env env{{{"HOME", "/h"}, {"LANG", "ru_RU.UTF-8"}}};
    frontend::command_line o;
    ASSERT_EQ(parse({"--screen", "758x1024", "--scale=2", "--lang", "EN", "--root=/tmp/r",
                     "--no-flash", "--trace", "--panel", "strict"},
                    env, &o),
              parse_result::ok);
    EXPECT_EQ(o.width, 758);
    EXPECT_EQ(o.height, 1024);
    EXPECT_EQ(o.scale, 2.0);
    EXPECT_EQ(o.language, "en");
    EXPECT_TRUE(o.language_given);
    EXPECT_EQ(o.root, "/tmp/r");
    EXPECT_FALSE(o.flash);
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.panel, ivhost::panel_model::strict);

    ASSERT_EQ(parse({"--panel=strict", "--panel=changed"}, env, &o), parse_result::ok);
    EXPECT_EQ(o.panel, ivhost::panel_model::changed);
    ASSERT_EQ(parse({"--screen=large", "--scale", "fit", "--lang=ru"}, env, &o), parse_result::ok);
    EXPECT_EQ(o.width, 1404);
    EXPECT_EQ(o.scale, 0);
    EXPECT_EQ(o.language, "ru");
}

TEST(DesktopOptions, BadCommandLinesAreRefusedWithAReason) {
    fake_env env{{{"HOME", "/h"}}};
    struct row {
        std::vector<std::string> args;
        const char* mentions;
    } rows[] = {
        {{"--screen"}, "--screen needs a value"},
        {{"--screen", "10x10"}, "--screen"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "9"}, "--scale"},
        {{"--scale", "nan"}, "--scale"},
        {{"--scale", "1e999"}, "--scale"},
        {{"--scale", "2x"}, "--scale"},
        {{"--scale", "0x2"}, "--scale"},
        {{"--scale", "0b11"}, "--scale"},
        {{"--scale", "1e0"}, "--scale"},
        {{"--scale", " 2"}, "--scale"},
        {{"--scale", "+2"}, "--scale"},
        {{"--scale", "1..5"}, "--scale"},
        {{"--scale", "."}, "--scale"},
        {{"--panel", "image "}, "--panel"},
        {{"--lang", "de"}, "--lang"},
        {{"--root", ""}, "--root"},
        {{"--root="}, "--root"},
        {{"--no-flash=yes"}, "takes no value"},
        {{"--panel"}, "--panel needs a value"},
        {{"--panel", "Strict"}, "--panel"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"game.cfg"}, "unknown option 'game.cfg'"},
    };
    for (const row& r : rows) {
        frontend::command_line o;
        std::string error;
        EXPECT_EQ(parse(r.args, env, &o, &error), parse_result::error) << r.args[0];
        EXPECT_NE(error.find(r.mentions), std::string::npos) << error;
    }
}

TEST(DesktopOptions, DecimalScalesInRange) {
    struct row {
        const char* text;
        double scale;
    } rows[] = {{"fit", 0}, {"2", 2},    {"1.5", 1.5}, {"0.1", 0.1},
                {"8", 8},   {".5", 0.5}, {"2.", 2},    {"08", 8}};
    for (const row& r : rows) {
        double s = -1;
        EXPECT_TRUE(frontend::parse_scale(r.text, &s)) << r.text;
        EXPECT_EQ(s, r.scale) << r.text;
    }
}

TEST(DesktopOptions, ImagePanelIsAChoice) {
    fake_env env{{{"HOME", "/h"}}};
    frontend::command_line o;
    ASSERT_EQ(parse({"--panel", "image"}, env, &o), parse_result::ok);
    EXPECT_EQ(o.panel, ivhost::panel_model::image);
    EXPECT_NE(frontend::usage_text().find("changed|strict|image"), std::string::npos);
}

// What a person typed comes back escaped: a control byte in an option
// never reaches the terminal as a control sequence.
TEST(DesktopOptions, ErrorsShowNoRawBytes) {
    fake_env env{{{"HOME", "/h"}}};
    struct row {
        std::vector<std::string> args;
        const char* mentions;
    } rows[] = {
        {{"--screen", "\x1b]0;owned\x07"}, "--screen: '\\x1b]0;owned\\x07'"},
        {{"--scale", "\x1b[2J"}, "--scale: '\\x1b[2J'"},
        {{"--lang", "\xff\xfe"}, "--lang: '\\xff\\xfe'"},
        {{"--panel", "\r"}, "--panel: '\\x0d'"},
        {{"--\x1b[31m"}, "unknown option '--\\x1b[31m'"},
        {{std::string(200, 'a')}, "... (200 bytes)"},
    };
    for (const row& r : rows) {
        frontend::command_line o;
        std::string error;
        ASSERT_EQ(parse(r.args, env, &o, &error), parse_result::error) << r.mentions;
        EXPECT_NE(error.find(r.mentions), std::string::npos) << error;
        for (char c : error)
            EXPECT_TRUE(c >= 0x20 && c < 0x7f)
                << "raw byte " << int(static_cast<unsigned char>(c)) << " in " << error;
    }
}

// The page offers what the window takes, from this one list.
TEST(DesktopOptions, ChoicesAsJson) {
    const std::string json = frontend::choices_json();
    const size_t keys = json.find(",\"keys\":[{\"pc\":[\"arrows\"],\"reader\":\"arrows\",");
    ASSERT_NE(keys, std::string::npos) << json;
    EXPECT_EQ(json.substr(json.size() - 4), "\"}]}");
    EXPECT_EQ(json.substr(0, keys),
              "{\"screens\":["
              "{\"name\":\"small\",\"width\":600,\"height\":800,\"what\":\"6-inch, 166 ppi\"},"
              "{\"name\":\"medium\",\"width\":758,\"height\":1024,\"what\":\"6-inch, 212 ppi\"},"
              "{\"name\":\"hd\",\"width\":1072,\"height\":1448,\"what\":\"6-inch, 300 ppi\"},"
              "{\"name\":\"large\",\"width\":1404,\"height\":1872,\"what\":\"7.8-inch, 300 ppi\"}],"
              "\"side\":{\"min\":100,\"max\":4096},\"scale\":{\"min\":0.1,\"max\":8},"
              "\"panels\":[\"changed\",\"strict\",\"image\"],\"languages\":[\"en\",\"ru\"]");
}

TEST(DesktopOptions, HelpWinsOverWhatFollows) {
    fake_env env{{{"HOME", "/h"}}};
    frontend::command_line o;
    EXPECT_EQ(parse({"--help", "--bogus"}, env, &o), parse_result::help);
    EXPECT_EQ(parse({"-h"}, env, &o), parse_result::help);
    std::string usage = frontend::usage_text();
    for (const char* word : {"--screen", "--scale", "--lang", "--root", "--no-flash", "--panel",
                             "758x1024", "1072x1448", "1404x1872", "F12", "F5"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

TEST(DesktopOptions, DataRoot) {
    struct row {
        std::map<std::string, std::string> vars;
        const char* expected;
    } rows[] = {
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/quarn"},
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "/data"}}, "/data/quarn"},
        // A relative XDG_DATA_HOME is invalid and ignored.
        {{{"HOME", "/home/p"}, {"XDG_DATA_HOME", "data"}}, "/home/p/.local/share/quarn"},
        {{{"HOME", ""}}, ""},
        {{}, ""},
    };
    for (const row& r : rows) {
        fake_env env{r.vars};
        EXPECT_EQ(frontend::default_root(env.lookup()), r.expected);
    }
    // Without a home only an explicit root will do.
    fake_env homeless;
    frontend::command_line o;
    std::string error;
    EXPECT_EQ(parse({}, homeless, &o, &error), parse_result::error);
    EXPECT_NE(error.find("--root"), std::string::npos);
    EXPECT_EQ(parse({"--root", "/srv/q"}, homeless, &o), parse_result::ok);
    EXPECT_EQ(o.root, "/srv/q");
}

// Where F12 puts its screenshots, as xdg-user-dir PICTURES would find it,
// with real files in a home folder of the test's own.
TEST(DesktopOptions, PicturesFolder) {
    namespace fs = std::filesystem;
    char tmpl[] = "/tmp/quarn-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string home = tmpl;
    auto write = [](const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    };
    struct row {
        const char* what;
        std::map<std::string, std::string> vars;  // "~" stands for the home folder
        const char* user_dirs;                    // ~/.config/user-dirs.dirs; null: none
        bool pictures_exists;                     // ~/Pictures
        const char* expected;                     // "" when none
    } rows[] = {
        {"variable", {{"XDG_PICTURES_DIR", "/srv/shots"}}, nullptr, true, "/srv/shots"},
        {"file", {}, "# a comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, "~/Bilder"},
        {"absolute in the file", {}, "XDG_PICTURES_DIR=\"/media/p\"\n", false, "/media/p"},
        {"variable before file",
         {{"XDG_PICTURES_DIR", "/srv/shots"}},
         "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         false,
         "/srv/shots"},
        {"relative variable ignored", {{"XDG_PICTURES_DIR", "shots"}}, nullptr, false, ""},
        {"home means none",
         {{"XDG_PICTURES_DIR", "~"}},
         "XDG_PICTURES_DIR=\"$HOME/\"\n",
         true,
         "~/Pictures"},
        {"commented out", {}, "#XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true, "~/Pictures"},
        {"other folders only", {}, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", false, ""},
        {"Pictures when nothing says", {}, nullptr, true, "~/Pictures"},
        {"nothing", {}, nullptr, false, ""},
    };
    auto expand = [&](std::string v) { return v.rfind("~", 0) == 0 ? home + v.substr(1) : v; };
    for (const row& r : rows) {
        fs::remove_all(home + "/.config");
        fs::remove_all(home + "/Pictures");
        if (r.user_dirs) write(home + "/.config/user-dirs.dirs", r.user_dirs);
        if (r.pictures_exists) fs::create_directories(home + "/Pictures");
        fake_env env{{{"HOME", home}}};
        for (const auto& [k, v] : r.vars) env.vars[k] = expand(v);
        EXPECT_EQ(frontend::pictures_folder(env.lookup()), expand(r.expected)) << r.what;
    }
    // XDG_CONFIG_HOME moves the file.
    fs::remove_all(home + "/Pictures");
    write(home + "/elsewhere/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    fake_env env{{{"HOME", home}, {"XDG_CONFIG_HOME", home + "/elsewhere"}}};
    EXPECT_EQ(frontend::pictures_folder(env.lookup()), home + "/Fotos");
    frontend::command_line o;
    ASSERT_EQ(parse({}, env, &o), parse_result::ok);
    EXPECT_EQ(o.pictures, home + "/Fotos");
    fs::remove_all(home);
}

// A user-dirs.dirs that is no small regular file counts as none, at once: a
// FIFO with no writer would block, a link to /dev/zero would never end.
TEST(DesktopOptions, PicturesFolderWithAHostileUserDirsFile) {
    namespace fs = std::filesystem;
    GTEST_FLAG_SET(death_test_style, "fast");
    char tmpl[] = "/tmp/quarn-pictures-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string home = tmpl;
    const std::string dirs = home + "/.config/user-dirs.dirs";
    fs::create_directories(home + "/Pictures");
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(mkfifo(dirs.c_str(), 0644), 0); },
        [&] { fs::create_symlink("/dev/zero", dirs); },
        [&] {
            std::ofstream(dirs) << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                << std::string(1 << 20, '#') << "\n";
        },
    };
    for (const auto& make : makers) {
        fs::remove_all(home + "/.config");
        fs::create_directories(home + "/.config");
        make();
        const fake_env env{{{"HOME", home}}};
        EXPECT_EXIT(
            {
                alarm(10);
                std::exit(frontend::pictures_folder(env.lookup()) == home + "/Pictures" ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    fs::remove_all(home);
}

// quarn-sim's command line through the same table: its own options and
// sides, its script, and the window's options refused.
TEST(SimOptions, TheSameParserTakesQuarnSimsOptions) {
    fake_env env{{{"HOME", "/h"}, {"LANG", "ru_RU.UTF-8"}}};
    frontend::command_line o;
    std::string error;
    auto sim = [&](const std::vector<std::string>& args) {
        error.clear();
        return frontend::parse_options(frontend::program::sim, args, frontend::command_line{}, &o,
                                       &error);
    };
    ASSERT_EQ(sim({"--root=/r", "--screen", "1x16384", "--check-panel", "--no-fonts",
                   "--panel=image", "-"}),
              parse_result::ok)
        << error;
    EXPECT_EQ(o.root, "/r");
    EXPECT_TRUE(o.root_given);
    EXPECT_EQ(o.width, 1);
    EXPECT_EQ(o.height, 16384);
    EXPECT_TRUE(o.check_panel);
    EXPECT_TRUE(o.no_fonts);
    EXPECT_EQ(o.panel, ivhost::panel_model::image);
    EXPECT_EQ(o.script, "-");
    // No default from the environment: the root is quarn-sim's to make.
    ASSERT_EQ(sim({"play.sim"}), parse_result::ok);
    EXPECT_EQ(o.script, "play.sim");
    EXPECT_FALSE(o.root_given);
    EXPECT_EQ(o.root, "");
    EXPECT_EQ(o.language, "");
    EXPECT_EQ(sim({"--help", "--fly"}), parse_result::help);
    const struct {
        std::vector<std::string> args;
        const char* error;
    } bad[] = {
        {{}, "no script"},
        {{"--root", "/r"}, "no script"},
        {{"a.sim", "b.sim"}, "more than one script"},
        {{"--scale", "2", "-"}, "unknown option '--scale'"},
        {{"--trace", "-"}, "unknown option '--trace'"},
        {{"--screen", "16385x10", "-"},
         "--screen: '16385x10' is not WxH (1 to 16384 each) nor a screen name (small, medium, "
         "hd, large)"},
        {{"--check-panel=1", "-"}, "--check-panel takes no value"},
        {{"-", "--root"}, "--root needs a value"},
        {{"--root=", "-"}, "--root needs a folder"},
        {{"--panel", "grey", "-"}, "--panel: 'grey' is not one of changed, strict, image"},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(sim(b.args), parse_result::error) << b.error;
        EXPECT_EQ(error, b.error);
    }
    // And the window takes none of quarn-sim's own.
    EXPECT_EQ(parse({"--check-panel"}, env, &o, &error), parse_result::error);
    EXPECT_EQ(error, "unknown option '--check-panel'");
    EXPECT_EQ(parse({"--screen", "99x800"}, env, &o, &error), parse_result::error);
    EXPECT_EQ(error,
              "--screen: '99x800' is not WxH (100 to 4096 each) nor a screen name (small, "
              "medium, hd, large)");
}

// One description of each option, screen and panel model for both helps.
TEST(SimOptions, BothHelpsSayTheSameOfWhatBothTake) {
    // Read as one line: where the words wrap is no matter.
    auto flat = [](const std::string& text) {
        std::string s;
        for (char c : text)
            if (!(c == ' ' || c == '\n') || (!s.empty() && s.back() != ' '))
                s += c == '\n' ? ' ' : c;
        return s;
    };
    const std::string window = flat(frontend::usage_text()),
                      sim = flat(frontend::sim_options_help());
    for (const char* both :
         {"how a partial update reaches the panel: changed: only the pixels that changed",
          "small 600x800", "large 1404x1872", "the folder that stands for the reader's"})
        for (const std::string* help : {&window, &sim})
            EXPECT_NE(help->find(both), std::string::npos) << both << " in:\n" << *help;
    EXPECT_NE(window.find("(0.1 to 8)"), std::string::npos) << window;
    EXPECT_NE(window.find("WxH (100 to 4096 each)"), std::string::npos) << window;
    EXPECT_NE(sim.find("WxH (1 to 16384 each)"), std::string::npos) << sim;
    EXPECT_EQ(sim.find("--scale"), std::string::npos) << sim;
    EXPECT_EQ(frontend::sim_options_summary(),
              "[--root DIR] [--screen WxH|NAME] [--panel changed|strict|image] [--check-panel] "
              "[--no-fonts]");
}

}  // namespace
