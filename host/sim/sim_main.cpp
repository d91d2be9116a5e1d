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
#include <vector>

#include "data_lock.h"
#include "fd_writer.h"
#include "options.h"
#include "printable.h"
#include "runner.h"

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
    // The descriptor is borrowed: nothing here closes it.
    explicit fd_reader(int fd) : fd_(fd) {}

  protected:
    // Called by the stream when the buffer is used up. It refills the buffer and gives the first
    // byte without consuming it, as streambuf asks; a read of 0 bytes is the true end of the
    // input.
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
            // Building the exception may itself change errno, so the read's value is saved before
            // and put back after. The stream catches what is thrown here and turns it into badbit,
            // which next_line tells apart from the end of the script.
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
    std::string s = "Usage: " + program +
                    " [OPTIONS] SCRIPT\n"
                    "Runs quarn headless on the InkView stand-in from a script of commands\n"
                    "(SCRIPT, or - for standard input) and prints what happens as JSON lines.\n"
                    "\n"
                    "Options:\n";
    s += frontend::sim_options_help();
    s += "\n"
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
              << "usage: " << program << " " << frontend::sim_options_summary()
              << " SCRIPT\n       (SCRIPT '-' reads standard input)\n"
                 "Try '"
              << program << " --help'.\n";
    return 2;
}

}  // namespace

int sim_main(int argc, char** argv, const app_adapter& app) {
    const std::string program = app.program;
    // A closed standard output would become the first file this program
    // opens, and the lines would go into it.
    if (fcntl(1, F_GETFD) < 0) {
        std::cerr << program << ": cannot write standard output: " << strerror(errno) << "\n";
        return exit_output_failed;
    }
    ivhost::fd_writer writer(1);
    std::ostream out(&writer);
    frontend::command_line cl;
    std::string error;
    const std::vector<std::string> args(argv + 1, argv + argc);
    switch (frontend::parse_options(frontend::program::sim, args, frontend::command_line{}, &cl,
                                    &error)) {
        case frontend::parse_result::help:
            out << help_text(program);
            return output_status(program, out, writer, 0);
        case frontend::parse_result::error:
            return usage(program, error);
        case frontend::parse_result::ok:
            break;
    }
    run_options opt;
    opt.root = cl.root;
    opt.width = cl.width;
    opt.height = cl.height;
    opt.panel = cl.panel;
    opt.check_panel = cl.check_panel;
    opt.no_fonts = cl.no_fonts;
    const std::string& script = cl.script;
    const bool have_root = cl.root_given;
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
