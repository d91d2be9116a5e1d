// quarn-sim's command line: its options, its help and the script it reads.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "data_lock.h"
#include "fd_writer.h"
#include "printable.h"
#include "runner.h"
#include "screens/reader_screens.h"

namespace quarn_sim {

namespace {

// Another run holds the data folder (--root).
constexpr int exit_folder_busy = 4;
// What was to be printed did not reach standard output.
constexpr int exit_output_failed = 5;

// The status to end with once everything is printed: a failed write
// turns a success into exit_output_failed, and is said.
int output_status(const std::string& program, std::ostream& out, const ivhost::fd_writer& writer,
                  int status) {
    out.flush();
    if (writer.error() == 0) return status;
    std::cerr << program << ": cannot write standard output: " << strerror(writer.error()) << "\n";
    return status ? status : exit_output_failed;
}

// Standard input read with read(2), so that an error (a folder, a closed
// descriptor) reaches the script reader as one, as it does from a file,
// instead of passing for the end of the script.
class fd_reader : public std::streambuf {
  public:
    explicit fd_reader(int fd) : fd_(fd) {}

  protected:
    int_type underflow() override {
        for (;;) {
            const ssize_t n = read(fd_, buf_, sizeof buf_);
            if (n > 0) {
                setg(buf_, buf_, buf_ + n);
                return traits_type::to_int_type(buf_[0]);
            }
            if (n == 0) return traits_type::eof();
            if (errno == EINTR) continue;
            // The stream sets badbit; the script reader takes errno.
            const int e = errno;
            std::ios_base::failure f("read");
            errno = e;
            throw f;
        }
    }

  private:
    int fd_;
    char buf_[65536];
};

std::string help_text(const std::string& program) {
    std::string s =
        "Usage: " + program +
        " [OPTIONS] SCRIPT\n"
        "Runs quarn headless on the InkView stand-in from a script of commands\n"
        "(SCRIPT, or - for standard input) and prints what happens as JSON lines.\n"
        "\n"
        "Options:\n"
        "  --root DIR             the folder that stands for the reader's /mnt/ext1\n"
        "                         (settings in DIR/system/config/quarn.cfg); by\n"
        "                         default a fresh temporary folder, removed at the end\n"
        "  --screen WxH|NAME      the screen, 600x800 by default; names:\n";
    s += reader_screens::preset_lines(27);
    s += "  --panel changed|strict|image\n"
         "                         how a partial update reaches the panel: only the\n"
         "                         pixels that changed (the default, as on a reader),\n"
         "                         every pixel of its rectangle (strict), or the app's\n"
         "                         image as pushed, without the panel's ghosts (image)\n"
         "  --check-panel          after every command, fail (exit 3) when something\n"
         "                         drawn has not reached the panel\n"
         "  --no-fonts             no font opens, so no text is drawn\n"
         "  --help                 this text\n"
         "\n"
         "Script: one command a line; # starts a comment. K is up, down, left, right,\n"
         "ok, menu, back or a key code (10, 0x0A); MS are milliseconds.\n";
    s += script_commands_help();
    s += "\nExit status: 0 done, 2 a bad option or script line (the line is named on\n"
         "stderr), 3 a panel check failed, 4 another quarn runs on the data folder\n"
         "(or its lock cannot be taken), 5 standard output cannot be written.\n";
    return s;
}

int usage(const std::string& program, const std::string& why) {
    std::cerr << program << ": " << why << "\n"
              << "usage: " << program
              << " [--root DIR] [--screen WxH|NAME] [--panel changed|strict|image]\n"
                 "       [--check-panel] [--no-fonts] SCRIPT   (SCRIPT '-' reads standard input)\n"
                 "Try '"
              << program << " --help'.\n";
    return 2;
}

}  // namespace

int sim_main(int argc, char** argv, const app_adapter& app) {
    const std::string program = app.program;
    auto usage = [&](const std::string& why) { return quarn_sim::usage(program, why); };
    // A closed standard output would become the first file this program
    // opens, and the lines would go into it.
    if (fcntl(1, F_GETFD) < 0) {
        std::cerr << program << ": cannot write standard output: " << strerror(errno) << "\n";
        return exit_output_failed;
    }
    ivhost::fd_writer writer(1);
    std::ostream out(&writer);
    run_options opt;
    std::string script;
    bool have_script = false, have_root = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i], value;
        auto take = [&](const char* name) {
            const std::string n(name);
            if (a == n) {
                if (i + 1 >= argc) return false;
                value = argv[++i];
                return true;
            }
            if (a.compare(0, n.size() + 1, n + "=") == 0) {
                value = a.substr(n.size() + 1);
                return true;
            }
            return false;
        };
        if (a == "--help" || a == "-h") {
            out << help_text(program);
            return output_status(program, out, writer, 0);
        } else if (take("--root")) {
            if (value.empty()) return usage("--root needs a folder");
            opt.root = value;
            have_root = true;
        } else if (take("--screen")) {
            if (!reader_screens::parse_screen(value, reader_screens::sim_sides, &opt.width,
                                              &opt.height))
                return usage("bad --screen '" + ivhost::printable(value) + "' (WxH, " +
                             std::to_string(reader_screens::sim_sides.min) + " to " +
                             std::to_string(reader_screens::sim_sides.max) + " each, or " +
                             reader_screens::preset_names() + ")");
        } else if (take("--panel")) {
            if (!ivhost::parse_panel_model(value, &opt.panel))
                return usage("bad --panel '" + ivhost::printable(value) + "' (" +
                             ivhost::panel_model_names(", ") + ")");
        } else if (a == "--check-panel") {
            opt.check_panel = true;
        } else if (a == "--no-fonts") {
            opt.no_fonts = true;
        } else if (a == "--root" || a == "--screen" || a == "--panel") {
            return usage(a + " needs a value");
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option '" + ivhost::printable(a) + "'");
        } else if (have_script) {
            return usage("more than one script");
        } else {
            script = a;
            have_script = true;
        }
    }
    if (!have_script) return usage("no script");
    // Checked before anything is opened: a closed standard input would
    // otherwise become the first file this program opens.
    if (script == "-" && fcntl(0, F_GETFD) < 0) {
        std::cerr << program << ": cannot read the script from standard input: " << strerror(errno)
                  << "\n";
        return 2;
    }

    std::ifstream file;
    fd_reader stdin_buf(0);
    std::istream stdin_stream(&stdin_buf);
    std::istream* in = &stdin_stream;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << program << ": cannot open '" << ivhost::printable(script)
                      << "': " << strerror(errno) << "\n";
            return 2;
        }
        in = &file;
    }
    std::string made_root;
    if (!have_root) {
        const char* tmp = getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/quarn-sim-XXXXXX";
        if (!mkdtemp(&tmpl[0])) {
            std::cerr << program << ": cannot make a temporary folder: " << strerror(errno) << "\n";
            return 2;
        }
        made_root = opt.root = tmpl;
    }
    // Another copy on the same folder would save its records over these.
    {
        std::error_code ec;
        std::filesystem::create_directories(opt.root, ec);
    }
    ivhost::data_folder_lock lock;
    std::string lock_why;
    switch (lock.take(opt.root, &lock_why)) {
        case ivhost::lock_result::held:
            break;
        case ivhost::lock_result::busy:
            std::cerr << program << ": another quarn already runs on the data folder '"
                      << ivhost::printable(opt.root) << "' (" << ivhost::printable_path(lock_why)
                      << " is locked); run this one when it has ended, or give another --root\n";
            return exit_folder_busy;
        case ivhost::lock_result::unavailable:
            std::cerr << program
                      << ": cannot make sure that no other quarn runs on the data folder '"
                      << ivhost::printable(opt.root) << "' (" << ivhost::printable_path(lock_why)
                      << "); give another --root\n";
            return exit_folder_busy;
    }
    const int status =
        output_status(program, out, writer, run_script(*in, opt, app, out, std::cerr));
    if (!made_root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(made_root, ec);
    }
    return status;
}

}  // namespace quarn_sim
