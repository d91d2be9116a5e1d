/*
 * Decodes grey PNGs with stb_image, compiled in here privately and for PNG alone.
 */
#include "png_read.h"

#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace stand_in_test {

bool read_grey_png(const std::string& path, grey_png* out) {
    int w = 0, h = 0, channels = 0;
    // The header is checked first, because stbi_load would convert colour or 16-bit files without
    // complaint.
    if (!stbi_info(path.c_str(), &w, &h, &channels) || channels != 1 ||
        stbi_is_16_bit(path.c_str()))
        return false;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &channels, 1);
    if (!px) return false;
    out->w = w;
    out->h = h;
    out->px.assign(px, px + size_t(w) * h);
    stbi_image_free(px);
    return true;
}

}  // namespace stand_in_test
