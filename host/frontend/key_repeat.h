// A reader's hardware keys: a held key gives its press, then repeats after a
// delay, then its release. A PC keyboard's own auto-repeat is not
// used; repeats come from here, on the stand-in's clock.
#pragma once

#include <cstdint>
#include <vector>

namespace frontend {

// The first repeat comes after the app's 550 ms long-press timer, so a long
// press of OK or Menu acts through the timer, as on the reader.
constexpr int64_t repeat_delay_ms = 600;
constexpr int64_t repeat_interval_ms = 150;

class key_repeater {
  public:
    // A key went down at `now`. key_id names the physical key, code is the
    // reader's key code. False when that key is already held (no new press).
    // The newest held key is the one that repeats.
    bool press(int key_id, int code, int64_t now);
    // The key went up: its reader code, or -1 when it was not held.
    int release(int key_id);
    // Every held key, in the order pressed; all are forgotten.
    std::vector<int> release_all();
    // Whether that key is held; whether any is.
    bool holds(int key_id) const;
    bool holds_any() const { return !held_.empty(); }
    // Due time of the next repeat; -1 when no key repeats.
    int64_t next_due() const;
    // Takes the repeat that is due (call once next_due() has come, with the
    // time it is taken at): its reader code, or -1 when none repeats. The
    // next one follows an interval later; repeats missed while the caller
    // was held up are dropped, not bunched.
    int fire(int64_t now);

  private:
    struct held_key {
        int id;
        int code;
    };
    std::vector<held_key> held_;
    int repeating_ = -1;  // key_id, or -1
    int64_t due_ = -1;
};

}  // namespace frontend
