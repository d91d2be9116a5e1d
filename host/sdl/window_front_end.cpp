#include "window_front_end.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game_app.h"
#include "json_writer.h"
#include "pc_keys.h"

namespace desktop {

int reader_key(const SDL_Keysym& key) {
    // SDL's keycode of a key that prints is the character, as Unicode.
    std::string printed;
    const uint32_t c = static_cast<uint32_t>(key.sym);
    if (!(c & SDLK_SCANCODE_MASK) && c > 0 && c < 0x110000) {
        if (c < 0x80) {
            printed = std::string(1, static_cast<char>(c));
        } else if (c < 0x800) {
            printed = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else if (c < 0x10000) {
            printed = {static_cast<char>(0xE0 | (c >> 12)),
                       static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            printed = {
                static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
    }
    return frontend::reader_key(frontend::key_at_sdl(SDL_GetScancodeName(key.scancode)), printed);
}

window_front_end::window_front_end(const frontend::command_line& opt) : opt_(opt) {
    core_.set_flash(opt.flash);
    core_.set_key_sent([this](int type, int code) { emit_line(event_lines::key(type, code)); });
}

window_front_end::~window_front_end() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool window_front_end::open(const ivhost::options& io, std::string* error) {
    // The title names the keys a first game needs.
    const std::string title = "quarn: " + frontend::keys_in_brief(false);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               io.width, io.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    core_.start(io, frontend::game_app(), real_ms());
    fit_to_panel(true);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    if (!texture_) {
        *error = std::string("cannot make the panel's texture: ") + SDL_GetError();
        return false;
    }
    return true;
}

double window_front_end::real_ms() const {
    return static_cast<double>(SDL_GetTicks64());
}

double window_front_end::event_ms(uint32_t timestamp) const {
    // The 32-bit stamp is the low half of the 64-bit clock, wrapped or not.
    const uint64_t now = SDL_GetTicks64();
    const uint32_t ago = static_cast<uint32_t>(now) - timestamp;
    return static_cast<double>(ago <= now ? now - ago : 0);
}

void window_front_end::key_down(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;  // the reader's own repeat comes from the core
    if (k.keysym.scancode == SDL_SCANCODE_F12) {
        screenshot();
        return;
    }
    if (!core_.running()) {
        // Keys typed before the notice showed were meant for the game.
        if (!closed_said_) return;
        switch (k.keysym.scancode) {
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_RETURN2:
            case SDL_SCANCODE_KP_ENTER:
            case SDL_SCANCODE_SPACE:
                restart();
                break;
            case SDL_SCANCODE_ESCAPE:
                leaving_ = true;
                break;
            default:
                break;
        }
        return;
    }
    if (k.keysym.scancode == SDL_SCANCODE_F5) {
        core_.turn(event_ms(k.timestamp));
        return;
    }
    core_.key_down(k.keysym.scancode, reader_key(k.keysym), event_ms(k.timestamp));
}

void window_front_end::mouse_button(const SDL_MouseButtonEvent& b) {
    const double t = event_ms(b.timestamp);
    if (!core_.running()) {
        // A double click on the exit button is no new game.
        if (closed_said_ && b.type == SDL_MOUSEBUTTONDOWN && b.button == SDL_BUTTON_LEFT) restart();
        return;
    }
    if (b.type == SDL_MOUSEBUTTONUP) {
        // Only the release of the button that pressed ends the press.
        if (b.button != pointer_button_) return;
        pointer_button_ = 0;
        core_.pointer_up(b.x, b.y, t);
        trace_state();
        return;
    }
    const int button = b.button == SDL_BUTTON_LEFT ? 0 : b.button == SDL_BUTTON_RIGHT ? 1 : -1;
    if (button < 0) return;
    pointer_button_ = b.button;
    core_.pointer_down(b.x, b.y, button, t);
    trace_state();
}

void window_front_end::trace_state() {
    if (!opt_.trace || !core_.running()) return;
    std::string o = "\"event\":\"state\"";
    frontend::write_game_state(o);
    emit_line(o);
}

void window_front_end::say_closed() {
    closed_said_ = true;
    if (frontend::game_in_english())
        core_.show_notice("quarn has closed",
                          "Return, Space or a click starts a new game; Escape or closing the "
                          "window leaves.");
    else
        core_.show_notice("quarn закрыт",
                          "Enter, пробел или щелчок — новая игра; Esc или закрытие окна "
                          "— выход.");
    std::fprintf(stderr,
                 "quarn: the game has closed: Return, Space or a click in the window starts a "
                 "new game; Escape or closing the window leaves\n");
}

void window_front_end::restart() {
    // The session that closed saved at its exit; a new start forgets why
    // that failed, so it is said now.
    if (!core_.options().saves_refused && !core_.last_save_error().empty())
        std::fprintf(stderr, "quarn: the settings and records were not saved: %s\n",
                     core_.last_save_error().c_str());
    core_.restart(real_ms(), static_cast<int64_t>(std::time(nullptr)));
    closed_said_ = false;
    pointer_button_ = 0;
    dirty_ = true;
    trace_state();
}

void window_front_end::screenshot() {
    char stamp[32];
    std::time_t t = std::time(nullptr);
    std::tm lt{};
    localtime_r(&t, &lt);
    std::strftime(stamp, sizeof stamp, "quarn-%Y%m%d-%H%M%S", &lt);
    namespace fs = std::filesystem;
    // The pictures folder, where screenshots belong; the data folder when
    // there is none or it takes no file.
    std::vector<fs::path> dirs;
    if (!opt_.pictures.empty()) dirs.emplace_back(opt_.pictures);
    dirs.emplace_back(opt_.root);
    std::string why;  // each folder's reason, for the message
    for (const fs::path& dir : dirs) {
        std::error_code ec;
        std::string reason = "100 screenshots of this second are there already";
        fs::create_directories(dir, ec);
        if (ec) reason = ec.message();
        for (int n = 1; n < 100 && !ec; ++n) {
            std::string name = std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".png";
            fs::path p = dir / name;
            if (fs::exists(p, ec) || ec) {
                if (ec) reason = ec.message();
                continue;
            }
            errno = 0;
            if (!core_.write_png(p.string())) {
                reason = errno ? std::strerror(errno) : "the PNG could not be written";
                break;
            }
            fs::path shown = fs::absolute(p, ec).lexically_normal();
            std::fprintf(stderr, "quarn: screenshot %s\n", (ec ? p : shown).string().c_str());
            return;
        }
        why += (why.empty() ? "" : "; nor in ") + dir.string() + ": " + reason;
    }
    std::fprintf(stderr, "quarn: could not write a screenshot in %s\n", why.c_str());
}

void window_front_end::fit_to_panel(bool resize_window) {
    const int w = core_.width(), h = core_.height();
    if (texture_) SDL_DestroyTexture(texture_);
    // The core's pixels 0xFFgggggg read the same as ARGB.
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    tex_w_ = w;
    tex_h_ = h;
    // A new texture holds nothing yet.
    core_.repaint_whole();
    // Letterboxed, aspect kept, whatever size the user drags the window to.
    SDL_RenderSetLogicalSize(renderer_, w, h);
    if (!resize_window) return;
    SDL_Rect usable{0, 0, 0, 0};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const bool bounded = SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) == 0 &&
                         usable.w > 0 && usable.h > 0;
    double scale = opt_.scale > 0 ? opt_.scale : 1.0;
    if (bounded) {
        // Fitting leaves room for a frame and title bar; a scale asked for
        // is kept while the window fits at all. Either way a turned reader
        // does not push the window off the screen.
        const int room_w = opt_.scale > 0 ? 0 : 16, room_h = opt_.scale > 0 ? 0 : 48;
        const double fit = std::min((usable.w - room_w) / static_cast<double>(w),
                                    (usable.h - room_h) / static_cast<double>(h));
        scale = std::clamp(std::min(scale, fit), 0.1, scale);
        if (opt_.scale > 0 && scale < opt_.scale && !scale_reduced_said_) {
            scale_reduced_said_ = true;
            std::fprintf(stderr,
                         "quarn: --scale %g does not fit the display (%dx%d usable): the window "
                         "is scaled %.3g\n",
                         opt_.scale, usable.w, usable.h, scale);
        }
    }
    const int ww = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int wh = std::max(1, static_cast<int>(std::lround(h * scale)));
    int old_x = 0, old_y = 0, old_w = 0, old_h = 0;
    SDL_GetWindowPosition(window_, &old_x, &old_y);
    SDL_GetWindowSize(window_, &old_w, &old_h);
    SDL_SetWindowSize(window_, ww, wh);
    if (!running_ || !bounded) return;  // open() centres the first window
    // The same centre as before, moved inside the usable bounds, frame and all.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    auto inside = [](int at, int lo, int hi) { return hi < lo ? lo : std::clamp(at, lo, hi); };
    const int x =
        inside(old_x + (old_w - ww) / 2, usable.x + left, usable.x + usable.w - ww - right);
    const int y =
        inside(old_y + (old_h - wh) / 2, usable.y + top, usable.y + usable.h - wh - bottom);
    SDL_SetWindowPosition(window_, x, y);
}

void window_front_end::render() {
    dirty_ = false;
    if (core_.width() != tex_w_ || core_.height() != tex_h_) fit_to_panel(true);
    drawn_version_ = core_.version();
    const double now = real_ms();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (!core_.flashing(now) && texture_) {
        // Only what changed since the last paint goes into the texture.
        const uint32_t* pixels = core_.rgba();
        for (const ivhost::panel_area& a : core_.paint(now)) {
            const SDL_Rect r{a.x, a.y, a.w, a.h};
            SDL_UpdateTexture(texture_, &r, pixels + static_cast<size_t>(a.y) * tex_w_ + a.x,
                              tex_w_ * 4);
        }
        // Whole multiples stay crisp; anything else is smoothed.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        double s = std::min(ow / static_cast<double>(tex_w_), oh / static_cast<double>(tex_h_));
        bool whole = s >= 1 && std::fabs(s - std::round(s)) < 1e-9;
        SDL_SetTextureScaleMode(texture_, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

void window_front_end::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window is the reader closing the app: settings are saved.
            core_.close(real_ms());
            leaving_ = true;
            break;
        case SDL_KEYDOWN:
            key_down(e.key);
            break;
        case SDL_KEYUP:
            core_.key_up(e.key.keysym.scancode, event_ms(e.key.timestamp));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_button(e.button);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    core_.release_all(real_ms());
                    core_.pointer_cancel(real_ms());
                    pointer_button_ = 0;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_SHOWN:
                    dirty_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The texture's pixels may be gone.
            core_.repaint_whole();
            dirty_ = true;
            break;
        default:
            break;
    }
}

void window_front_end::run() {
    running_ = true;
    // Why the game shows the language it does: one it saved wins over the
    // reader's setting that --lang or the locale stands for, so a language
    // other than that one is the saved one.
    const bool english = frontend::game_in_english();
    std::string why;
    if (english != (opt_.language == "en"))
        why = "saved by the game in " + settings_file_ +
              " (--lang and the locale count only while none is saved; the menu switches it)";
    else
        why =
            opt_.language_given ? "from --lang" : "from the locale (--lang en|ru chooses another)";
    std::fprintf(stderr, "quarn: language %s, %s\n", english ? "English" : "Russian", why.c_str());
    std::fprintf(stderr,
                 "quarn: keys: %s; a click opens, a right click or a long press flags "
                 "(quarn --help: every key)\n",
                 frontend::keys_in_brief(true).c_str());
    // What an e-ink panel does looks like a fault on a PC screen.
    const bool ghosts = opt_.panel == ivhost::panel_model::changed;
    if (ghosts || opt_.flash)
        std::fprintf(stderr, "quarn: the panel shows as a reader's e-ink does: %s%s%s\n",
                     ghosts ? "grid lines left white along the cursor's path are its ghosts, "
                              "which a full refresh clears (--panel image: none)"
                            : "",
                     ghosts && opt_.flash ? "; " : "",
                     opt_.flash ? "the black blink is that full refresh (--no-flash: none)" : "");
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    render();
    trace_state();
    leaving_ = false;
    while (!leaving_) {
        const double wake = core_.step(real_ms());
        // The game closed itself (Back, Exit, the menu's quit): the window
        // stays until the player leaves it.
        if (core_.app_closed() && !closed_said_) say_closed();
        if (dirty_ || core_.version() != drawn_version_) render();
        // Never an endless wait: SDL turns SIGTERM into a quit event only when
        // it next pumps, and a signal landing between its pump and its wait
        // wakes nothing, so the window would ignore the signal until some
        // other event came.
        constexpr double longest_wait_ms = 250;
        double until_wake = longest_wait_ms;
        if (wake >= 0) until_wake = std::clamp(std::ceil(wake - real_ms()), 0.0, longest_wait_ms);
        const int timeout = static_cast<int>(until_wake);
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeout)) {
            handle(e);
            while (!leaving_ && SDL_PollEvent(&e)) handle(e);
        }
    }
    running_ = false;
    SDL_HideWindow(window_);
}

// The event lines of quarn-sim, with the time they happened at.
void window_front_end::emit_line(const std::string& fields) {
    if (!opt_.trace) return;
    std::string line = fields;
    json::field(line, "at", core_.stand_in_ms());
    std::printf("{%s}\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace desktop
