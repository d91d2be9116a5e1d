// quarn-sim's script interpreter: the commands, run one line at a time on
// the stand-in, with the virtual clock and the JSON lines they print.
#include "runner.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <vector>

#include "event_lines.h"
#include "front_end_core.h"
#include "json_writer.h"
#include "pc_keys.h"
#include "printable.h"
#include "screens/reader_screens.h"

namespace quarn_sim {

namespace {

// Thrown by fail() and caught only in run_all, where the code becomes the exit status. When a
// command fails during the app's run, it unwinds through InkViewMain as well.
struct script_error {
    int code;
    std::string message;
};

// Takes an optional sign and then decimal or 0x digits, and refuses the word if anything else
// follows: "-0x10" gives -16, "12k" fails. A number out of range has already been stored in v when
// this gives false, so v counts only on true.
bool parse_int(const std::string& s, int64_t lo, int64_t hi, int64_t& v) {
    if (s.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    int base = 10;
    // At least one character must follow the prefix: a bare "0x" stays decimal and is refused at
    // the x.
    if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size()) return false;
    int64_t n = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        // Tested before multiplying, since signed overflow is undefined. With n at
        // 922337203685477580 in base 10, a digit 7 passes and gives INT64_MAX, while 8 is refused.
        if (n > (INT64_MAX - d) / base) return false;
        n = n * base + d;
    }
    v = neg ? -n : n;
    return v >= lo && v <= hi;
}

// A word of the script or the command line as an error message shows it.
std::string shown(const std::string& word) {
    return ivhost::printable(word);
}

// Longer script lines are refused: no command needs more, and reading one
// whole would only cost memory.
constexpr size_t max_script_line = 1 << 20;

class runner : public event_lines::writer {
  public:
    runner(std::istream& in, const run_options& opt, const app_adapter& app, std::ostream& out)
        : in_(in), app_(app), out_(out) {
        opts_.width = opt.width;
        opts_.height = opt.height;
        opts_.root = opt.root;
        opts_.no_fonts = opt.no_fonts;
        opts_.panel = opt.panel;
        check_panel_ = opt.check_panel;
    }

    // Gives the exit status.
    int run_all(std::ostream& err, final_panel* panel) {
        err_ = &err;
        core_.set_flash(false);
        core_.set_up(opts_);
        try {
            loop();
        } catch (const script_error& e) {
            flush();
            err << app_.program << ": line " << line_no_ << ": " << e.message << "\n";
            end(panel);
            return e.code;
        }
        flush();
        end(panel);
        return 0;
    }

  private:
    // The fields come without the braces, and each call makes one complete line.
    void emit_line(const std::string& fields) override { out_ << '{' << fields << "}\n"; }
    void flush() { out_.flush(); }

    // Code 2 is a script error; only the panel check passes another, 3.
    [[noreturn]] void fail(const std::string& msg, int code = 2) { throw script_error{code, msg}; }

    void end(final_panel* panel) {
        core_.kill();
        if (!panel) return;
        panel->width = core_.width();
        panel->height = core_.height();
        const uint8_t* grey = core_.grey();
        panel->grey.assign(grey, grey + size_t(panel->width) * size_t(panel->height));
    }

    // The next line into `line`; false at the end of the script. A read
    // error is no end: the script would pass for a shorter one.
    bool next_line(std::string& line) {
        line.clear();
        char c = 0;
        // Cleared so that a number found after a failed read belongs to this read and not to some
        // earlier call.
        errno = 0;
        while (in_.get(c)) {
            if (c == '\n') return true;
            // Tested before the byte is added, so a line of exactly the limit passes when a
            // newline or the end follows. The loop counts a line only after it has been read; the
            // counter is raised here so that the message names the line being read.
            if (line.size() == max_script_line) {
                ++line_no_;
                fail("longer than " + std::to_string(max_script_line) + " bytes");
            }
            line += c;
        }
        if (in_.bad()) {
            const int e = errno;
            ++line_no_;
            fail(std::string("cannot read the script") +
                 (e ? std::string(": ") + strerror(e) : ""));
        }
        // A last line without a newline still counts as a line; nothing read means the end.
        return !line.empty();
    }

    // Reads and runs commands to the end of the script.
    void loop() {
        std::string line;
        for (;;) {
            if (!next_line(line)) return;
            ++line_no_;
            exec(line);
            flush();
            if (check_panel_) {
                int x = 0, y = 0;
                if (core_.unpushed(&x, &y))
                    fail("panel misses drawing at (" + std::to_string(x) + ", " +
                             std::to_string(y) + ")",
                         3);
            }
        }
    }

    // Index 0 is the command itself, so i counts from 1 for the arguments. Both a missing word and
    // a bad one end the script, so callers need no check of their own.
    int64_t number(const std::vector<std::string>& a, size_t i, int64_t lo, int64_t hi,
                   const char* what) {
        int64_t v = 0;
        if (i >= a.size()) fail(shown(a[0]) + ": missing " + what);
        if (!parse_int(a[i], lo, hi, v))
            fail(shown(a[0]) + ": bad " + what + " '" + shown(a[i]) + "'");
        return v;
    }

    int key_code(const std::vector<std::string>& a, size_t i) {
        if (i >= a.size()) fail(shown(a[0]) + ": missing key");
        if (const int named = frontend::reader_key_named(a[i])) return named;
        int64_t v = 0;
        if (a[i].empty() || a[i][0] == '-' || a[i][0] == '+' || !parse_int(a[i], 0, INT_MAX, v))
            fail(shown(a[0]) + ": bad key '" + shown(a[i]) + "'");
        return int(v);
    }

    // n includes the command word: "hold ok 500" needs 3. Handlers that index the words directly
    // rely on this having been called first.
    void arity(const std::vector<std::string>& a, size_t n) {
        if (a.size() > n) fail(shown(a[0]) + ": unexpected '" + shown(a[n]) + "'");
        if (a.size() < n) fail(shown(a[0]) + ": missing argument");
    }

    // The command is the first word of the line, so the first match is the command itself. Blanks
    // inside the text survive, those around it go: "png  my file.png " gives "my file.png", which
    // the split words could not restore.
    static std::string rest_of(const std::string& line, const std::string& cmd) {
        size_t p = line.find(cmd);
        p += cmd.size();
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
        size_t e = line.size();
        while (e > p && (line[e - 1] == ' ' || line[e - 1] == '\t' || line[e - 1] == '\r')) --e;
        return line.substr(p, e - p);
    }

    // One script line split into words; the text after the command for
    // the commands that take free text.
    struct words {
        std::vector<std::string> a;
        std::string line;
    };

    // exec compares this with the app's state before it calls a handler, so handlers need not test
    // whether the app runs when they begin.
    enum class when { before_start, while_running };

    // One row serves both exec and the help text, so a new command needs only its row and its
    // handler. Several names may share a handler, which then tells them apart by the first word.
    struct command {
        const char* name;
        when allowed;
        void (runner::*run)(const words&);
        const char* args;  // for --help
        const char* what;
    };

  public:
    static const command* commands(size_t* count) {
        static const command table[] = {
            {"screen", when::before_start, &runner::cmd_screen, "W H", "the screen size"},
            {"clock", when::before_start, &runner::cmd_clock, "SECONDS", "wall time at the start"},
            {"language", when::before_start, &runner::cmd_language, "TEXT",
             "the reader's global \"language\" value"},
            {"start", when::before_start, &runner::cmd_start, "",
             "events 21 and 23 (again after an end, same root)"},
            {"press", when::while_running, &runner::cmd_key, "K", "key event 25"},
            {"release", when::while_running, &runner::cmd_key, "K", "key event 26"},
            {"repeat", when::while_running, &runner::cmd_key, "K", "key event 28"},
            {"tap", when::while_running, &runner::cmd_tap, "K", "press and release"},
            {"hold", when::while_running, &runner::cmd_hold, "K MS",
             "press, MS milliseconds with a reader's repeats, release"},
            {"wait", when::while_running, &runner::cmd_wait, "MS",
             "virtual time passes: timers run, message boxes time out"},
            {"menu", when::while_running, &runner::cmd_menu, "ID|cancel",
             "choose a command of the open menu, or close it"},
            {"dialog", when::while_running, &runner::cmd_dialog, "1|2|cancel",
             "press a button of the open dialog, or close it"},
            {"dismiss", when::while_running, &runner::cmd_dismiss, "", "close the message box"},
            {"orientation", when::while_running, &runner::cmd_orientation, "N",
             "SetOrientation(N), then event 32"},
            {"show", when::while_running, &runner::cmd_show, "", "event 23"},
            {"png", when::while_running, &runner::cmd_png, "FILE",
             "the panel as an 8-bit grey PNG"},
            {"png-image", when::while_running, &runner::cmd_png, "FILE",
             "the app's image (all drawn, pushed or not) as a PNG"},
            {"state", when::while_running, &runner::cmd_state, "", "print the state line"},
            {"exit", when::while_running, &runner::cmd_exit, "", "end the app with event 22"},
            {"kill", when::while_running, &runner::cmd_kill, "", "end the app without event 22"},
        };
        *count = sizeof table / sizeof table[0];
        return table;
    }

    static const command* find_command(const std::string& name) {
        size_t n = 0;
        const command* table = commands(&n);
        for (size_t i = 0; i < n; ++i)
            if (name == table[i].name) return &table[i];
        return nullptr;
    }

    // The script commands for --help, one a line, grouped by when they may run.
    static std::string command_help() {
        size_t n = 0;
        const command* table = commands(&n);
        std::string s;
        for (when w : {when::before_start, when::while_running}) {
            s += w == when::before_start ? "Before start:\n" : "While the app runs:\n";
            for (size_t i = 0; i < n; ++i) {
                if (table[i].allowed != w) continue;
                const std::string call = std::string(table[i].name) + " " + table[i].args;
                // snprintf cuts a row that does not fit, its newline included, so the call and its
                // description together must stay well under 160 characters.
                char line[160];
                std::snprintf(line, sizeof line, "  %-22s %s\n", call.c_str(), table[i].what);
                s += line;
            }
        }
        return s;
    }

  private:
    void exec(std::string line) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        words w;
        {
            std::istringstream ss(line);
            std::string word;
            while (ss >> word) w.a.push_back(word);
        }
        if (w.a.empty()) return;
        w.line = line;
        const std::string& c = w.a[0];
        const command* cmd = find_command(c);
        if (!cmd) fail("unknown command '" + shown(c) + "'");
        const bool running = core_.running();
        if (cmd->allowed == when::before_start && running)
            fail("'" + shown(c) + "' while the app runs");
        if (cmd->allowed == when::while_running && !running)
            fail("'" + shown(c) + "' " + (started_ ? "after the app ended" : "before start"));
        (this->*cmd->run)(w);
    }

    // A side in decimal only: sizes take no other base.
    int side(const std::vector<std::string>& a, size_t i, const char* what) {
        int v = 0;
        if (!reader_screens::parse_side(a[i], reader_screens::sim_sides, &v))
            fail(shown(a[0]) + ": bad " + what + " '" + shown(a[i]) + "'");
        return v;
    }
    void cmd_screen(const words& w) {
        arity(w.a, 3);
        opts_.width = side(w.a, 1, "width");
        opts_.height = side(w.a, 2, "height");
    }
    void cmd_clock(const words& w) {
        arity(w.a, 2);
        opts_.clock_start = number(w.a, 1, -(int64_t(1) << 62), int64_t(1) << 62, "seconds");
        clock_given_ = true;
    }
    void cmd_language(const words& w) {
        const std::string text = rest_of(w.line, "language");
        if (text.empty()) fail("language: missing text");
        opts_.has_language = true;
        opts_.language = text;
    }
    void cmd_start(const words& w) {
        arity(w.a, 1);
        start();
    }
    void cmd_key(const words& w) {
        arity(w.a, 2);
        const std::string& c = w.a[0];
        const int type = c == "press"     ? EVT_KEY_PRESS
                         : c == "release" ? EVT_KEY_RELEASE
                                          : EVT_KEY_REPEAT;
        core_.key_event(type, key_code(w.a, 1));
    }
    void cmd_tap(const words& w) {
        arity(w.a, 2);
        const int k = key_code(w.a, 1);
        core_.key_event(EVT_KEY_PRESS, k);
        if (core_.running()) core_.key_event(EVT_KEY_RELEASE, k);
    }
    void cmd_hold(const words& w) {
        arity(w.a, 3);
        const int k = key_code(w.a, 1);
        const int64_t ms = number(w.a, 2, 0, int64_t(1) << 50, "milliseconds");
        core_.hold(k, ms);
    }
    void cmd_wait(const words& w) {
        arity(w.a, 2);
        core_.wait(number(w.a, 1, 0, int64_t(1) << 50, "milliseconds"));
    }
    void cmd_menu(const words& w) {
        arity(w.a, 2);
        if (core_.top_overlay() != ivhost::overlay_kind::menu) fail("menu: no menu is open");
        if (w.a[1] == "cancel") {
            core_.menu_cancel();
        } else {
            const int id = int(number(w.a, 1, INT_MIN, INT_MAX, "id"));
            if (!core_.menu_choose(id)) fail("menu: no command " + shown(w.a[1]) + " in the menu");
        }
    }
    void cmd_dialog(const words& w) {
        arity(w.a, 2);
        if (core_.top_overlay() != ivhost::overlay_kind::dialog) fail("dialog: no dialog is open");
        if (w.a[1] == "cancel") {
            core_.dialog_cancel();
        } else {
            const int n = int(number(w.a, 1, 1, 2, "button"));
            if (!core_.dialog_press(n)) fail("dialog: no button " + shown(w.a[1]));
        }
    }
    void cmd_dismiss(const words& w) {
        arity(w.a, 1);
        if (!core_.message_dismiss()) fail("dismiss: no message box is open");
    }
    void cmd_orientation(const words& w) {
        arity(w.a, 2);
        core_.turn_to(int(number(w.a, 1, 0, 3, "orientation")));
    }
    void cmd_show(const words& w) {
        arity(w.a, 1);
        core_.show();
    }
    // png: the panel; png-image: the app's image.
    void cmd_png(const words& w) {
        const std::string& c = w.a[0];
        const std::string file = rest_of(w.line, c);
        if (file.empty()) fail(shown(c) + ": missing file");
        const bool written = c == "png" ? core_.write_png(file) : core_.write_image_png(file);
        if (!written) fail(shown(c) + ": cannot write '" + shown(file) + "'");
    }
    void cmd_state(const words& w) {
        arity(w.a, 1);
        std::string o;
        json::text_field(o, "event", "state");
        if (app_.app.write_state) app_.app.write_state(o);
        emit_line(o);
    }
    void cmd_exit(const words& w) {
        arity(w.a, 1);
        core_.exit();
    }
    void cmd_kill(const words& w) {
        arity(w.a, 1);
        core_.kill();
    }

    void start() {
        // A later start goes on from the time the last run reached, to the
        // millisecond: the part of a second already waited still counts.
        int64_t carry_ms = 0;
        if (started_ && !clock_given_) {
            const int64_t t = core_.stand_in_ms();
            opts_.clock_start += t / 1000;
            carry_ms = t % 1000;
        }
        clock_given_ = false;
        started_ = true;
        warn_if_too_small();
        // The script's clock is the stand-in's.
        core_.start(opts_, app_.app, double(carry_ms), carry_ms);
    }

    // Once for each size that is too small, at the start that uses it.
    void warn_if_too_small() {
        const std::string why = reader_screens::too_small(opts_.width, opts_.height);
        // A restart on the size last warned about stays silent.
        if (why.empty() || (opts_.width == warned_w_ && opts_.height == warned_h_)) return;
        warned_w_ = opts_.width;
        warned_h_ = opts_.height;
        *err_ << app_.program << ": warning: " << why << "\n";
    }

    std::istream& in_;
    std::ostream* err_ = &std::cerr;
    app_adapter app_;
    std::ostream& out_;
    // Its events come here to be printed.
    frontend::core core_{this};
    // Kept over all starts of one script, so a screen or language set once holds until it is set
    // again.
    ivhost::options opts_;
    bool check_panel_ = false;
    // Set by the first start and never cleared, unlike clock_given_, which each start uses up.
    bool started_ = false;
    bool clock_given_ = false;
    // Shared by both loops, so messages count lines from the top of the script however often the
    // app was started.
    int line_no_ = 0;
    int warned_w_ = 0;
    int warned_h_ = 0;
};

}  // namespace

int run_script(std::istream& in, const run_options& opt, const app_adapter& app, std::ostream& out,
               std::ostream& err, final_panel* panel) {
    runner r(in, opt, app, out);
    return r.run_all(err, panel);
}

std::string script_commands_help() {
    // Static, so the help text needs neither a script nor an app.
    return runner::command_help();
}

}  // namespace quarn_sim
