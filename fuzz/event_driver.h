// Plays a byte string as a stream of reader events through the real app on
// the stand-in, checking the game record and the panel after every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn_fuzz {

// "" when every step kept the invariants, else the step and what broke.
std::string play_events(const uint8_t* data, size_t size);

}  // namespace quarn_fuzz
