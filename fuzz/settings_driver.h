// Starts the real app on the stand-in with a byte string as its settings
// file, exits, and checks what was loaded and what was saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn_fuzz {

// "" when the loaded values are in range and survive a save and a restart.
std::string load_settings_file(const uint8_t* data, size_t size);

}  // namespace quarn_fuzz
