// Reading back the stand-in's PNGs in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stand_in_test {

struct grey_png {
    int w = 0, h = 0;
    std::vector<uint8_t> px;  // w * h, row-major
};

// False unless the file is an 8-bit, one-channel (grey) PNG that decodes.
bool read_grey_png(const std::string& path, grey_png* out);

}  // namespace stand_in_test
