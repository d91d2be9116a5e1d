// Bringing the stand-in up to a front end's clock: what falls due on the way
// (the app's timers, the held key's repeats) runs in order, each at its time.
#pragma once

#include <cstdint>
#include <functional>

#include "key_repeat.h"

namespace desktop {

// Runs timers and repeats due by `target` (stand-in milliseconds), then moves
// the clock there. `repeat` sends one repeat of a reader key code.
void catch_up(key_repeater& keys, int64_t target, const std::function<void(int code)>& repeat);

}  // namespace desktop
