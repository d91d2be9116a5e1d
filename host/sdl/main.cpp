// quarn: the game in a desktop window, on the InkView stand-in.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "data_lock.h"
#include "game_app.h"
#include "options.h"
#include "printable.h"
#include "screens/reader_screens.h"
#include "small_file.h"
#include "window_front_end.h"
#include "x_errors.h"

namespace {

namespace fs = std::filesystem;

const char* env(const char* name) {
    return std::getenv(name);
}

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// quarn-sim as built beside this program, else by its bare name.
std::string sim_command() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path sim = (self.parent_path() / ".." / "sim" / "quarn-sim").lexically_normal();
        if (fs::exists(sim, ec)) return sim.string();
    }
    return "quarn-sim";
}

// Ready to paste into a shell, and safe to print: bytes a terminal would
// take for a control sequence are written as $'\xHH'.
std::string shell_quoted(const std::string& s) {
    bool plain = true;
    for (char c : s) plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    if (plain) {
        std::string r = "'";
        for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return r + "'";
    }
    std::string r = "$'";
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') {
            r += '\\';
            r += c;
        } else if (u >= 0x20 && u < 0x7f) {
            r += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            r += hex;
        }
    }
    return r + "'";
}

// This program as it was started, ready to paste into a shell: it is not
// on the PATH when built by tools/play.sh.
std::string self_command(const std::vector<std::string>& args) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    std::string cmd = shell_quoted(ec ? std::string("quarn") : self.string());
    for (const std::string& a : args) cmd += " " + shell_quoted(a);
    return cmd;
}

bool root_given(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--root" || a.rfind("--root=", 0) == 0) return true;
    return false;
}

// Why the settings file could not be saved; "" when it can. Its folders
// are made as the game would make them, and a file is tried in them.
std::string why_unwritable(const fs::path& settings) {
    const fs::path config = settings.parent_path();
    std::error_code ec;
    fs::create_directories(config, ec);
    if (ec) return ec.message();
    if (const int e = ivhost::write_protected(settings.string()))
        return settings.string() + ": " + std::strerror(e);
    std::string probe = (config / ".quarn-write-XXXXXX").string();
    const int fd = mkstemp(&probe[0]);
    if (fd < 0) return std::strerror(errno);
    // A full disk still takes an empty file: only written and flushed bytes
    // tell that a save would fit.
    const char bytes[] = "quarn\n";
    const bool wrote =
        write(fd, bytes, sizeof bytes - 1) == ssize_t(sizeof bytes - 1) && fsync(fd) == 0;
    const int err = errno;
    close(fd);
    fs::remove(probe, ec);
    return wrote ? "" : std::strerror(err);
}

int no_display(const std::string& why, const frontend::command_line& opt,
               const std::vector<std::string>& args) {
    std::string sim = sim_command();
    std::fprintf(stderr,
                 "quarn: there is no display to open the window on (%s).\n"
                 "To play without a window, run the game from a script with quarn-sim, e.g.:\n"
                 "  printf 'start\\ntap right\\ntap ok\\npng board.png\\nexit\\n' | %s --root %s "
                 "-\n"
                 "or give quarn a virtual display:\n"
                 "  xvfb-run -a -s '-screen 0 1280x1024x24' %s\n",
                 why.c_str(), shell_quoted(sim).c_str(), shell_quoted(opt.root).c_str(),
                 self_command(args).c_str());
    return 3;
}

// The game's settings file under the data folder, for messages.
std::string settings_file(const frontend::command_line& opt) {
    return frontend::game_settings_file(opt.root);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> args(argv + 1, argv + argc);
    frontend::command_line opt;
    std::string error;
    switch (frontend::parse_options(frontend::program::window, args, frontend::window_defaults(env),
                                    &opt, &error)) {
        case frontend::parse_result::help:
            std::fputs(frontend::usage_text().c_str(), stdout);
            return 0;
        case frontend::parse_result::error:
            std::fprintf(stderr, "quarn: %s\nTry 'quarn --help'.\n", error.c_str());
            return 2;
        case frontend::parse_result::ok:
            break;
    }

    std::error_code ec;
    fs::create_directories(opt.root, ec);
    if (ec || !fs::is_directory(opt.root, ec)) {
        std::fprintf(
            stderr, "quarn: cannot make the data folder %s%s: %s; --root DIR chooses another\n",
            ivhost::printable_path(opt.root).c_str(), root_given(args) ? "" : " (the default one)",
            ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    fs::path root = fs::absolute(opt.root, ec);
    if (!ec) opt.root = root.lexically_normal().string();
    // A write past a file size limit fails and is said, rather than ending
    // the window by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    // A second window on the folder would save its older records over the
    // first one's at exit: it plays, but keeps nothing.
    ivhost::data_folder_lock lock;
    std::string lock_why;
    const ivhost::lock_result locked = lock.take(opt.root, &lock_why);
    const bool folder_taken = locked != ivhost::lock_result::held;
    if (locked == ivhost::lock_result::busy)
        std::fprintf(stderr,
                     "quarn: quarn already runs on the data folder %s: this one keeps no setting "
                     "or record; --root DIR chooses another\n",
                     opt.root.c_str());
    // The game reads no file it could not read whole, and so saves nothing.
    const std::string unreadable =
        locked == ivhost::lock_result::busy
            ? ""
            : ivhost::why_unreadable(settings_file(opt), ivhost::settings_file_cap);
    if (!unreadable.empty())
        std::fprintf(stderr,
                     "quarn: the settings file %s could not be read (%s): no setting or record "
                     "will be kept; --root DIR chooses another\n",
                     ivhost::printable_path(settings_file(opt)).c_str(), unreadable.c_str());
    const std::string unwritable = locked == ivhost::lock_result::busy || !unreadable.empty()
                                       ? ""
                                       : why_unwritable(settings_file(opt));
    if (unreadable.empty() && unwritable.empty() && locked == ivhost::lock_result::unavailable)
        std::fprintf(stderr,
                     "quarn: cannot make sure that no other quarn runs on the data folder %s (%s): "
                     "this one keeps no setting or record; --root DIR chooses another\n",
                     ivhost::printable_path(opt.root).c_str(),
                     ivhost::printable_path(lock_why).c_str());
    if (!unwritable.empty())
        std::fprintf(stderr,
                     "quarn: the data folder %s cannot be written (%s): no setting or record "
                     "will be kept; --root DIR chooses another\n",
                     ivhost::printable_path(opt.root).c_str(),
                     ivhost::printable_path(unwritable).c_str());
    const std::string small = reader_screens::too_small(opt.width, opt.height);
    if (!small.empty()) std::fprintf(stderr, "quarn: warning: %s\n", small.c_str());

    // SDL_VIDEODRIVER names a display of its own choosing (kmsdrm, offscreen).
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
        return no_display("DISPLAY and WAYLAND_DISPLAY are not set", opt, args);

    desktop::install_x_error_handler();
    // Try only the kind of display there is (and keep Wayland's complaints
    // off an X session).
    if (!set("SDL_VIDEODRIVER") && set("DISPLAY") != set("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, set("DISPLAY") ? "x11" : "wayland");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return no_display(
            std::string(SDL_GetError()) + "; DISPLAY=" + (set("DISPLAY") ? env("DISPLAY") : "") +
                " WAYLAND_DISPLAY=" + (set("WAYLAND_DISPLAY") ? env("WAYLAND_DISPLAY") : ""),
            opt, args);
    // With no X or Wayland server to reach SDL falls back to drawing nowhere.
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string drv = driver ? driver : "";
    if (!set("SDL_VIDEODRIVER") && (drv == "offscreen" || drv == "dummy" || drv == "evdev")) {
        SDL_Quit();
        return no_display(
            "no X or Wayland server answers at DISPLAY=" +
                std::string(set("DISPLAY") ? env("DISPLAY") : "") +
                (set("WAYLAND_DISPLAY") ? std::string(" WAYLAND_DISPLAY=") + env("WAYLAND_DISPLAY")
                                        : std::string()),
            opt, args);
    }

    ivhost::options io;
    io.width = opt.width;
    io.height = opt.height;
    io.root = opt.root;
    io.has_language = true;
    io.language = opt.language;
    io.clock_start = static_cast<int64_t>(std::time(nullptr));
    io.panel = opt.panel;
    io.saves_refused = folder_taken;

    int status = 0;
    {
        desktop::window_front_end window(opt);
        window.set_settings_file(settings_file(opt));
        if (!window.open(io, &error)) {
            std::fprintf(stderr, "quarn: %s\n", error.c_str());
            status = 1;
        } else {
            window.run();
            // The save at exit is the one that keeps this session's records.
            if (!folder_taken && !window.last_save_error().empty())
                std::fprintf(stderr, "quarn: the settings and records were not saved: %s\n",
                             window.last_save_error().c_str());
        }
    }
    SDL_Quit();
    return status;
}
