// Starts the real app on the stand-in with a byte string as its settings
// file, exits, and checks what was loaded and what was saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarn_fuzz {

// An input that starts with recipe_head is a recipe for a larger file:
// after the head come pieces, each two bytes (big-endian) n, one byte of
// length and that many bytes, laid down n + 1 times with every '#' replaced
// by the number of the copy (0, 1, ...). So a 4 KiB input reaches files of
// 200 000 keys and the 1 MiB limit; the result stops at recipe_bound bytes.
// Any other input is the file itself.
constexpr const char* recipe_head = "%%expand\n";
constexpr size_t recipe_bound = (1 << 20) + 4096;
std::string expand_recipe(const uint8_t* data, size_t size);

// "" when the loaded values are in range and survive a save and a restart;
// a file the stand-in refuses must load as a first start and stay as it is.
std::string load_settings_file(const uint8_t* data, size_t size);

}  // namespace quarn_fuzz
