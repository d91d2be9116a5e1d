// The SDL2 window: shows the stand-in's panel, turns the PC keyboard into
// the reader's keys, and runs the stand-in's timers on real time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop_options.h"
#include "event_lines.h"
#include "inkview/host.h"
#include "key_repeat.h"

namespace desktop {

// The reader key code for a PC key; 0 when it is none of the reader's keys.
int reader_key(const SDL_Keysym& key);

class window_front_end : public ivhost::front_end, public event_lines::writer {
  public:
    explicit window_front_end(const desktop_options& opt);
    ~window_front_end() override;

    // Creates the (still hidden) window for the stand-in's screen; call
    // after ivhost::reset.
    bool open(std::string* error);

    // Printed with the language the game took once it has started.
    void set_language_reason(const std::string& why) { language_reason_ = why; }

    void run() override;

    void on_update(const ivhost::update_record& u) override;
    void on_panel_changed() override;

  protected:
    // --trace prints quarn-sim's lines, each with the time it happened.
    void emit_line(const std::string& fields) override;

  private:
    int64_t real_ms() const;
    int64_t event_ms(uint32_t timestamp) const;
    void catch_up(int64_t target);
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void key_up(const SDL_KeyboardEvent& k);
    void release_all_keys();
    void send(int type, int code);
    void turn();
    void screenshot();
    void render();
    void fit_to_panel(bool resize_window);

    desktop_options opt_;
    std::string language_reason_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int tex_w_ = 0;
    int tex_h_ = 0;
    std::vector<uint32_t> pixels_;
    uint64_t base_ticks_ = 0;
    bool running_ = false;
    bool dirty_ = true;
    int64_t flash_until_ = -1;
    bool scale_reduced_said_ = false;  // real_ms() at which the black flash ends
    key_repeater keys_;
};

}  // namespace desktop
