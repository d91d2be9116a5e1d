// The SDL2 window: shows the stand-in's panel, turns the PC keyboard into
// the reader's keys, and runs the stand-in's timers on real time, all
// through the front-end core it shares with the page.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "event_lines.h"
#include "front_end_core.h"
#include "options.h"

namespace desktop {

// The reader key code for a PC key; 0 when it is none of the reader's keys.
int reader_key(const SDL_Keysym& key);

// The core is the stand-in's observer; the window hears the events as its
// next observer, for --trace.
class window_front_end : public event_lines::writer {
  public:
    explicit window_front_end(const frontend::command_line& opt);
    ~window_front_end() override;

    // Creates the (still hidden) window and starts the game in it on a
    // stand-in set up as `io`.
    bool open(const ivhost::options& io, std::string* error);

    // Named when the language the game took is one it saved there.
    void set_settings_file(const std::string& path) { settings_file_ = path; }

    // Shows the window and plays until the game has closed.
    void run();
    // Why the latest save failed; "" when it did not.
    const std::string& last_save_error() const { return core_.last_save_error(); }

  protected:
    // --trace prints quarn-sim's lines, each with the time it happened.
    void emit_line(const std::string& fields) override;

  private:
    // Milliseconds of SDL's clock, the core's time.
    double real_ms() const;
    // An event's time: SDL stamps in 32-bit ticks, never later than now.
    double event_ms(uint32_t timestamp) const;
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    // A mouse button over the window, in panel pixels (SDL scales the
    // window's coordinates to the renderer's logical size, the panel's).
    void mouse_button(const SDL_MouseButtonEvent& b);
    // Once the game has closed: the window says so over the panel, and
    // how to start it again or leave.
    void say_closed();
    void restart();
    // --trace: the game's state line after a pointer event, which no key
    // line could replay.
    void trace_state();
    void screenshot();
    void render();
    void fit_to_panel(bool resize_window);

    frontend::command_line opt_;
    frontend::core core_{this};
    std::string settings_file_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int tex_w_ = 0;
    int tex_h_ = 0;
    bool running_ = false;
    // The player leaves: the window closes once the game has.
    bool leaving_ = false;
    bool closed_said_ = false;
    // The SDL button whose press the core holds; 0 when none.
    uint8_t pointer_button_ = 0;
    // The window must be drawn again (exposed, resized), whatever the panel.
    bool dirty_ = true;
    // The core's version last drawn.
    uint32_t drawn_version_ = 0;
    // The one notice that --scale was reduced to fit the display is given.
    bool scale_reduced_said_ = false;
};

}  // namespace desktop
