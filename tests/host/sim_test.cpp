// quarn-sim's script handling, run as a program with its own test app.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "event_lines.h"
#include "json_writer.h"
#include "png_read.h"
#include "runner.h"
#include "split_command_line.h"

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. Everything is copied out of the output files, so a
// result stays valid after later runs overwrite them.
struct result {
    // Stays -1 unless the run ends with a real exit code, so it can't pass for one of the codes 0,
    // 2 or 3 that the tests expect.
    int status = -1;
    std::vector<std::string> lines;
    std::string err;
    // Looks for the part inside single lines, so a text that spans two output lines is not found.
    bool has(const std::string& part) const {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // The last state line.
    std::string state() const {
        // Walks backwards and takes the first line that begins with the state prefix; rfind with
        // position 0 is a starts-with test. Without a state line the result is empty, and a find
        // for some text in it then gives npos, which fails the EXPECT_NE checks.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->rfind("{\"event\":\"state\"", 0) == 0) return *it;
        return "";
    }
};

// Reads the bytes unchanged. A file that does not open gives an empty string, not an error, so a
// check for emptiness can't tell the two apart.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a folder of its own. Scripts, captured output, settings roots and pictures all
// go below it, and it disappears with them after the test.
class Sim : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/quarn-sim-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a failed cleanup does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the script through a file (or standard input with "-").
    result run(const std::string& script, const std::string& args = "", bool stdin_script = false) {
        const fs::path s = dir / "script.txt", out = dir / "out.txt", err = dir / "err.txt";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program reads it.
        std::ofstream(s) << script;
        // args goes to the shell as it is, ahead of the script. It may hold several words, and a
        // caller must quote a path that needs it.
        std::string cmd = std::string(QUARN_SIM_TEST_APP) + " " + args + " ";
        cmd += stdin_script ? "- < '" + s.string() + "'" : "'" + s.string() + "'";
        cmd += " > '" + out.string() + "' 2> '" + err.string() + "'";
        result r;
        const int st = std::system(cmd.c_str());
        // Only a normal exit has an exit code to read; any other end becomes -1.
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::istringstream lines(slurp(out));
        // getline drops the newline, and a final newline adds no empty line. No output gives an
        // empty vector, so tests assert the status before they index lines or call back().
        for (std::string l; std::getline(lines, l);) r.lines.push_back(l);
        r.err = slurp(err);
        return r;
    }
    fs::path dir;
};

TEST_F(Sim, StartShowsThePictureAndStatePrintsTheAppsLine) {
    const result r = run("# a comment\n\nstart\n   state   # trailing comment\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Four script lines give two lines of output: the comment and the blank line print nothing,
    // and the indent and trailing comment of the last one are ignored.
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0],
              "{\"event\":\"update\",\"mode\":\"full\",\"x\":0,\"y\":0,\"w\":600,\"h\":800}");
    EXPECT_EQ(r.lines[1].rfind("{\"event\":\"state\",\"presses\":0,", 0), 0u) << r.lines[1];
    // Without a clock command the time starts at 1000000000, the base for the times expected in
    // later tests.
    EXPECT_NE(r.lines[1].find("\"now\":1000000000"), std::string::npos);
    EXPECT_NE(r.lines[1].find("\"language\":null"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST_F(Sim, ScriptsComeFromStandardInputWithADash) {
    const result r = run("start\ntap ok\n", "", true);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines.back(),
              "{\"event\":\"update\",\"mode\":\"bw\",\"x\":0,\"y\":0,\"w\":50,\"h\":50}");
}

TEST_F(Sim, BadScriptsExitTwoNamingTheLine) {
    struct {
        const char* script;
        int line;
    } cases[] = {
        {"bogus\n", 1},
        {"# fine\npress ok\n", 2},  // a key before start
        {"start\npress nokey\n", 2},
        {"start\npress -1\n", 2},
        {"start\npress\n", 2},
        {"start\npress ok ok\n", 2},
        {"start\nwait -5\n", 2},
        {"start\nwait 1.5\n", 2},
        {"start\nhold ok\n", 2},
        {"start\nmenu 1\n", 2},              // no menu open
        {"start\ntap menu\nmenu 999\n", 3},  // no such command
        {"start\ntap menu\nmenu 0\n", 3},    // the title is no command
        {"start\ndialog 1\n", 2},
        {"start\ntap back\ndialog 3\n", 3},
        {"start\ndismiss\n", 2},
        {"start\norientation 4\n", 2},
        {"start\nscreen 100 100\n", 2},  // only before start
        {"start\nstart\n", 2},
        {"screen 0 100\n", 1},
        {"screen 100\n", 1},
        {"clock soon\n", 1},
        {"language\n", 1},
        {"start\npng\n", 2},
        {"start\npng /no/such/folder/x.png\n", 2},
        {"start\nexit\ntap ok\n", 3},  // after the app ended
        {"start\nkill\nstate\n", 3},
        {"start\ntap right\nstate\n", 3},  // the app closed itself
        {"state\n", 1},
    };
    for (auto& c : cases) {
        const result r = run(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        const std::string want = "quarn-sim: line " + std::to_string(c.line) + ": ";
        EXPECT_EQ(r.err.rfind(want, 0), 0u) << c.script << " gave: " << r.err;
        // The message must be one line with its newline, whatever the script was.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// A script that cannot be read to its end is no shorter script: exit 2.
TEST_F(Sim, ScriptsThatCannotBeReadExitTwo) {
    // On Linux a folder can be opened for reading, but reading from it fails, which gives a script
    // that opens and then breaks. run() can't be used here because it always writes an ordinary
    // file. The space in the name needs the quotes in the command.
    const fs::path folder = dir / "a folder";
    fs::create_directories(folder);
    const std::string cmd = std::string(QUARN_SIM_TEST_APP) + " '" + folder.string() + "' > '" +
                            (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() +
                            "'";
    const int st = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 2);
    EXPECT_EQ(slurp(dir / "out.txt"), "");
    const std::string err = slurp(dir / "err.txt");
    EXPECT_NE(err.find("cannot read"), std::string::npos) << err;

    // A line longer than any command needs is refused, not read whole.
    for (bool from_stdin : {false, true}) {
        // The word alone is 3 << 20 = 3145728 bytes. Both ways of input must refuse it.
        const result r =
            run("start\ntap " + std::string(3 << 20, 'x') + "\nstate\n", "", from_stdin);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("quarn-sim: line 2: ", 0), 0u) << r.err.substr(0, 200);
        // The state command after the long line must not run: the script stops there and does not
        // skip to the next line.
        EXPECT_FALSE(r.has("\"state\""));
    }
}

// What an error message repeats of the script is shown escaped and cut: no
// byte of it reaches the terminal as a control sequence, and a huge word
// gives a short line.
TEST_F(Sim, ErrorMessagesShowScriptWordsEscapedAndCut) {
    // The 0x9b literal is split because a hex escape takes in every hex digit that follows, and
    // "31" would become part of it. A backslash in the script is shown doubled, so the four typed
    // characters \x41 can't be mistaken for an escaped byte. The byte counts give the length of
    // the whole word, not of the part shown.
    const struct {
        std::string script;
        std::string shows;  // a part of the message
    } cases[] = {
        {"\x1b]0;owned\x07\x1b[2J\n", "unknown command '\\x1b]0;owned\\x07\\x1b[2J'"},
        {"start\ntap \x9b"
         "31m\n",
         "bad key '\\x9b31m'"},
        {"start\nwait \\x41\n", "bad milliseconds '\\\\x41'"},
        {"start\ntap menu\nmenu " + std::string(500000, '7') + "\n", "(500000 bytes)"},
        {std::string(400000, 'w') + "\n", "... (400000 bytes)'"},
    };
    for (const auto& c : cases) {
        const result r = run(c.script);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.shows), std::string::npos) << r.err.substr(0, 300);
        EXPECT_LT(r.err.size(), 200u);
        // Stops before the last byte, which is the newline. Writing i + 1 < size() also keeps an
        // empty message from wrapping around, as size() - 1 would.
        for (size_t i = 0; i + 1 < r.err.size(); ++i) {
            const unsigned char b = static_cast<unsigned char>(r.err[i]);
            EXPECT_TRUE(b >= 0x20 && b < 0x7f) << "byte " << int(b) << " at " << i;
        }
    }
}

TEST_F(Sim, BadCommandLinesExitTwo) {
    for (const char* args : {"", "--screen 10", "--screen 0x5", "--bogus", "--root", "a b"}) {
        const fs::path s = dir / "s.txt";
        std::ofstream(s) << "start\n";
        const std::string cmd = std::string(QUARN_SIM_TEST_APP) + " " + args + " > /dev/null 2>&1";
        const int st = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(st), 2) << args;
    }
    // Here the script is good, so the unknown option alone must cause the exit code.
    const result r = run("start\n", "--no-such-option");
    EXPECT_EQ(r.status, 2);
    const std::string missing = std::string(QUARN_SIM_TEST_APP) + " /no/such/script 2>/dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(missing.c_str())), 2);
}

TEST_F(Sim, MenuLineShowsTheTreeAndMenuIdWalksIntoTheSubmenu) {
    // Id 10 belongs both to the entry "Sub" and to "Ten" inside it, and choosing it must still
    // report 10.
    const result r = run("start\ntap menu\nmenu 10\nstate\ntap menu\nmenu cancel\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has(
        "{\"event\":\"menu\",\"x\":180,\"y\":60,\"initial\":1,\"items\":["
        "{\"type\":1,\"id\":0,\"text\":\"Test \\\"menu\\\"\"},"
        "{\"type\":2,\"id\":1,\"text\":\"One\"},"
        "{\"type\":5,\"id\":10,\"text\":\"Sub\",\"submenu\":["
        "{\"type\":2,\"id\":10,\"text\":\"Ten\"},{\"type\":2,\"id\":11,\"text\":\"Eleven\"}]},"
        "{\"type\":6,\"id\":0,\"text\":null},"
        "{\"type\":2,\"id\":3,\"text\":\"Quit\"}]}"))
        << r.lines[1];
    // state() returns the line printed after the second menu was cancelled, so this also checks
    // that cancelling leaves the earlier choice in place.
    EXPECT_NE(r.state().find("\"last_menu\":10"), std::string::npos);
}

TEST_F(Sim, DialogMessageAndTheirCommands) {
    // Five taps reach the app: back, back, up, up and ok. The dialog and dismiss commands answer
    // what is open and do not count as presses. Button 2, "No", keeps the app running.
    const result r =
        run("start\ntap back\ndialog 2\nstate\ntap back\ndialog cancel\ntap up\ndismiss\n"
            "tap up\nwait 3000\ntap ok\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        r.has("{\"event\":\"dialog\",\"icon\":2,\"title\":\"Test\",\"text\":\"Quit?\","
              "\"buttons\":[\"Yes\",\"No\"]}"));
    EXPECT_TRUE(
        r.has("{\"event\":\"message\",\"icon\":1,\"title\":\"Note\",\"text\":\"A message\\nof two "
              "lines\",\"timeout\":3000}"));
    // The message timed out, so the last OK reached the app.
    EXPECT_NE(r.state().find("\"presses\":5,"), std::string::npos) << r.state();
    // Button 1, "Yes", makes the app close itself, so the script needs no exit command.
    const result closing = run("start\ntap back\ndialog 1\n");
    ASSERT_EQ(closing.status, 0);
    EXPECT_TRUE(closing.has("{\"event\":\"close\"}"));
    // The exit event clears a timer that was never armed: no name.
    EXPECT_EQ(closing.lines.back(), "{\"event\":\"timer\",\"op\":\"clear\",\"name\":\"\"}");
}

TEST_F(Sim, TimersRunAsVirtualTimePasses) {
    // Down starts the timer, and ticks fall due after 1000, 2000 and 3000 ms of virtual time. The
    // first wait ends at 2500 with two ticks, and the further 500 bring the third.
    const result r = run("start\ntap down\nwait 2500\nstate\nwait 500\nstate\ntap 0x19\n");
    ASSERT_EQ(r.status, 0) << r.err;
    int sets = 0;
    for (auto& l : r.lines)
        sets += l == "{\"event\":\"timer\",\"op\":\"set\",\"name\":\"test_tick\",\"ms\":1000}";
    EXPECT_EQ(sets, 3);
    // The run has to end with state, state, clear, so the third line from the end is the state
    // after 2500 ms. A line printed by the last tick would shift it.
    EXPECT_NE(r.lines[r.lines.size() - 3].find("\"ticks\":2,"), std::string::npos);
    EXPECT_NE(r.state().find("\"ticks\":3,"), std::string::npos);
    EXPECT_NE(r.state().find("\"now\":1000000003"), std::string::npos);
    EXPECT_EQ(r.lines.back(), "{\"event\":\"timer\",\"op\":\"clear\",\"name\":\"test_tick\"}");
    // hold: press, time, release.
    const result h = run("start\nhold down 1000\nstate\n");
    EXPECT_NE(h.state().find("\"ticks\":1,"), std::string::npos) << h.state();
}

// A held key repeats as a reader's does: first 600 ms after the press, then
// every 150 ms, a repeat due at the release still coming before it; the
// clock reaches the end of the hold.
TEST_F(Sim, HoldGivesTheReadersRepeats) {
    const struct {
        const char* script;
        int repeats;
        int64_t now;  // the app's clock afterwards, s
    } cases[] = {
        {"hold ok 0", 0, 1000000000},
        {"hold ok 599", 0, 1000000000},
        {"hold ok 600", 1, 1000000000},
        {"hold ok 749", 1, 1000000000},
        {"hold ok 750", 2, 1000000000},
        {"hold ok 1000", 3, 1000000001},
        {"hold ok 2100", 11, 1000000002},
        {"hold ok 600\nhold ok 600", 2, 1000000001},
        // Repeats go to an open message box as the key's press did: swallowed.
        {"tap up\nhold ok 1000", 0, 1000000001},
    };
    for (const auto& c : cases) {
        const result r = run(std::string("start\n") + c.script + "\nstate\n");
        ASSERT_EQ(r.status, 0) << c.script << ": " << r.err;
        EXPECT_NE(r.state().find("\"repeats\":" + std::to_string(c.repeats) + ","),
                  std::string::npos)
            << c.script << ": " << r.state();
        EXPECT_NE(r.state().find("\"now\":" + std::to_string(c.now)), std::string::npos)
            << c.script << ": " << r.state();
    }
    // A press that closes the app ends the hold there: the next start goes
    // on from the time of the press.
    const result closed = run("start\nhold right 1000\nstart\nstate\n");
    ASSERT_EQ(closed.status, 0) << closed.err;
    EXPECT_NE(closed.state().find("\"repeats\":0,"), std::string::npos) << closed.state();
    EXPECT_NE(closed.state().find("\"now\":1000000000"), std::string::npos) << closed.state();
}

TEST_F(Sim, BeforeStartCommandsSetClockScreenAndLanguage) {
    const result r =
        run("clock 5000\nscreen 800 480\nlanguage ru_RU.UTF-8\nstart\nwait 2500\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines[0],
              "{\"event\":\"update\",\"mode\":\"full\",\"x\":0,\"y\":0,\"w\":800,\"h\":480}");
    EXPECT_NE(
        r.state().find("\"now\":5002,\"width\":800,\"height\":480,\"language\":\"ru_RU.UTF-8\""),
        std::string::npos)
        << r.state();
    const result o = run("start\nstate\n", "--screen 1024x758");
    EXPECT_NE(o.state().find("\"width\":1024,\"height\":758"), std::string::npos);
    // Whatever the reader's value, the state line stays JSON.
    const result q = run("language a\"b\\c\nstart\nstate\n");
    EXPECT_NE(q.state().find("\"language\":\"a\\\"b\\\\c\"}"), std::string::npos) << q.state();
}

TEST_F(Sim, OrientationTurnsTheScreenAndSendsItsEvent) {
    const result r = run("start\norientation 3\nstate\nshow\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.state().find("\"width\":800,\"height\":600"), std::string::npos);
    EXPECT_EQ(r.lines[1],
              "{\"event\":\"update\",\"mode\":\"full\",\"x\":0,\"y\":0,\"w\":800,\"h\":600}");
    EXPECT_EQ(r.lines.back(), r.lines[1]);
}

TEST_F(Sim, SettingsWrittenByOneRunAreReadByTheNextOnTheSameRoot) {
    // Quoted because run() hands the arguments to the shell unchanged. All runs given this string
    // share one set of settings.
    const std::string root = "--root '" + (dir / "data").string() + "'";
    ASSERT_EQ(run("start\ntap ok\ntap ok\nexit\n", root).status, 0);
    EXPECT_TRUE(fs::exists(dir / "data/system/config/test_app.cfg"));
    const result second = run("start\nstate\n", root);
    EXPECT_NE(second.state().find("\"saved_presses\":2,"), std::string::npos) << second.state();
    // kill ends without the exit event: nothing saved.
    ASSERT_EQ(run("start\ntap ok\nkill\n", root).status, 0);
    EXPECT_NE(run("start\nstate\n", root).state().find("\"saved_presses\":2,"), std::string::npos);
    // Without --root every run starts afresh.
    EXPECT_NE(run("start\ntap ok\nexit\nstart\nstate\n").state().find("\"saved_presses\":1,"),
              std::string::npos);
    // -1 is what the app reports when it finds no saved settings. The run just before saved 1,
    // which its own restart could read but this new process must not see.
    EXPECT_NE(run("start\nstate\n").state().find("\"saved_presses\":-1,"), std::string::npos);
}

TEST_F(Sim, StartAgainAfterTheEndRunsTheAppAgainAndTimeGoesOn) {
    // The clock carries on across exit and start, giving 1000000004 in the first state. After kill
    // no app is running, so clock is accepted again and the second state shows 77.
    const result r = run("start\nwait 4000\nexit\nstart\nstate\nkill\nclock 77\nstart\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    int states = 0;
    for (auto& l : r.lines) {
        if (l.find("\"event\":\"state\"") == std::string::npos) continue;
        EXPECT_NE(l.find(states == 0 ? "\"now\":1000000004" : "\"now\":77,"), std::string::npos)
            << l;
        ++states;
    }
    EXPECT_EQ(states, 2);
    // Part of a second waited before the end still counts after the restart.
    const result part = run("start\nwait 1500\nexit\nstart\nwait 600\nstate\n");
    // 1500 and 600 ms make 2100, so two whole seconds have passed. If the half second were dropped
    // at exit, the time would end in 1 instead.
    ASSERT_EQ(part.status, 0) << part.err;
    EXPECT_NE(part.state().find("\"now\":1000000002,"), std::string::npos) << part.state();
}

TEST_F(Sim, CheckPanelCatchesDrawingThatNeverReachedThePanel) {
    const result ok = run("start\ntap ok\ntap menu\nmenu 1\n", "--check-panel");
    EXPECT_EQ(ok.status, 0) << ok.err;
    const result bad = run("start\ntap ok\n\ntap left\nstate\n", "--check-panel");
    EXPECT_EQ(bad.status, 3);
    EXPECT_EQ(bad.err, "quarn-sim: line 4: panel misses drawing at (55, 7)\n");
    EXPECT_EQ(run("start\ntap left\n").status, 0);  // unchecked without the option
}

TEST_F(Sim, NoFontsOpensNoFont) {
    const result plain = run("start\nstate\n");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.state().find("\"font\":1,"), std::string::npos) << plain.state();
    const result none = run("start\nstate\n", "--no-fonts");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.state().find("\"font\":0,"), std::string::npos) << none.state();
}

// Pixel (x, y) of an 8-bit grey PNG; -1 when it does not read.
int png_pixel(const fs::path& path, int x, int y) {
    stand_in_test::grey_png png;
    if (!stand_in_test::read_grey_png(path.string(), &png)) return -1;
    // The pixels lie row by row, one byte each, so x and y must be inside the picture. The cast
    // makes the multiplication run in size_t.
    return png.px[size_t(y) * png.w + x];
}

// The test app's band is dark grey; its OK blackens the corner and pushes
// it, Left draws without pushing, Prev pushes the unchanged band again in
// black and white.
TEST_F(Sim, PngWritesThePanelAndPngImageTheImageUnderEitherPanelModel) {
    // The default and "changed" leave the band at 64 when unchanged pixels are pushed in black and
    // white, while "strict" turns it to 0. The value may follow a space or an equals sign. Left
    // comes after Prev, so the strict 0 at (56, 8) comes from Prev's push and not from Left's
    // drawing.
    struct {
        const char* args;
        int band;  // the band after Prev, on the panel
    } cases[] = {{"", 64}, {"--panel changed", 64}, {"--panel=strict", 0}};
    for (auto& c : cases) {
        const fs::path panel = dir / "panel.png", image = dir / "image.png";
        const result r = run("start\ntap ok\ntap 0x18\ntap left\npng " + panel.string() +
                                 "\npng-image " + image.string() + "\n",
                             c.args);
        ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(png_pixel(panel, 100, 10), c.band) << c.args;
        EXPECT_EQ(png_pixel(image, 100, 10), 64) << c.args;
        EXPECT_EQ(png_pixel(panel, 10, 10), 0) << c.args;      // pushed
        EXPECT_EQ(png_pixel(panel, 56, 8), c.band) << c.args;  // drawn, never pushed
        EXPECT_EQ(png_pixel(image, 56, 8), 0) << c.args;
    }
    EXPECT_EQ(run("start\npng-image\n").status, 2);
    EXPECT_EQ(run("start\npng-image /no/such/folder/x.png\n").status, 2);
    EXPECT_EQ(run("png-image " + (dir / "x.png").string() + "\n").status, 2);  // before start
    // For the bare option, the next word on the command line is the script path that run() adds.
    // The last case shows that the name of a model must match in case.
    for (const char* bad : {"--panel", "--panel=full", "--panel Strict"})
        EXPECT_EQ(run("start\n", bad).status, 2) << bad;
}

TEST_F(Sim, KeysByNumberReachTheApp) {
    // Decimal 10 and hex in either case name the same key. Only the press adds to the count; the
    // release and the repeat leave it at 1.
    const result r = run("start\npress 10\nrelease 0x0A\nrepeat 0x0a\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.state().find("\"presses\":1,"), std::string::npos);
    EXPECT_TRUE(r.has("\"mode\":\"bw\""));  // 10 is OK
}

TEST(SplitCommandLine, WordsAsAShellWouldSplitThem) {
    // In the quoted apostrophe case, 'it', \' and 's' touch, so they join into the one word it's.
    // Inside double quotes a backslash is dropped before a quote but kept before c. Empty input
    // gives no words, while '' gives one empty word.
    struct {
        const char* in;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"  --root /tmp/r   - ", {"--root", "/tmp/r", "-"}},
        {"--root '/tmp/a b' -", {"--root", "/tmp/a b", "-"}},
        {"'it'\\''s' x", {"it's", "x"}},  // how tools/reader-sim.sh quotes a '
        {"\"a \\\"b\\\" \\c\" d\\ e", {"a \"b\" \\c", "d e"}},
        {"'' \"\"", {"", ""}},
        {"'$HOME' `x` *", {"$HOME", "`x`", "*"}},  // nothing is expanded
    };
    for (auto& c : cases) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(quarn_sim::split_command_line(c.in, &words, &error)) << c.in << ": " << error;
        EXPECT_EQ(words, c.words) << c.in;
    }
    // An unclosed quote of either kind and a backslash with nothing after it are refused, and the
    // reason must be filled in.
    for (const char* bad : {"'open", "\"open", "end\\"}) {
        std::vector<std::string> words;
        std::string error;
        EXPECT_FALSE(quarn_sim::split_command_line(bad, &words, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(JsonString, EscapesAndKeepsUtf8) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        {"\x01\x1f", "\"\\u0001\\u001f\""},
        {"Сапёр – ok", "\"Сапёр – ok\""},
        {"\xff\xc3", "\"\\ufffd\\ufffd\""},
        {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
        {"x\xe2\x82", "\"x\\ufffd\\ufffd\""},
    };
    for (auto& c : cases) {
        std::string o;
        json::string(o, c.in);
        EXPECT_EQ(o, c.out) << c.in;
    }
    std::string o;
    json::string(o, static_cast<const char*>(nullptr));
    EXPECT_EQ(o, "null");
}

// Members and elements in order give valid JSON: a comma between two, none
// after an opening brace or bracket, empty arrays and nesting included.
TEST(JsonString, MembersAndElementsGetTheirCommas) {
    std::string o = "{";
    json::field(o, "n", -7);
    json::text_field(o, "s", "x");
    json::text_field(o, "none", static_cast<const char*>(nullptr));
    json::array_field(o, "empty", nullptr, 0);
    json::array_field(o, "pair", {1, 2});
    json::name(o, "inner");
    o += '{';
    json::decimal_field(o, "min", 0.1);
    json::decimal_field(o, "max", 8.0);
    o += '}';
    json::name(o, "list");
    o += '[';
    for (const char* s : {"a", "b"}) {
        json::separate(o);
        json::string(o, s);
    }
    o += "]}";
    EXPECT_EQ(o,
              "{\"n\":-7,\"s\":\"x\",\"none\":null,\"empty\":[],\"pair\":[1,2],"
              "\"inner\":{\"min\":0.1,\"max\":8},\"list\":[\"a\",\"b\"]}");
    // A line's members after the fields a front end wrote first.
    std::string line;
    json::text_field(line, "event", "state");
    json::field(line, "phase", 1);
    EXPECT_EQ(line, "\"event\":\"state\",\"phase\":1");
}

}  // namespace
