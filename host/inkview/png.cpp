// PNG screenshots of the panel and the image, with stb_image_write.
#include <cstdio>
#include <cstdlib>

#include "inkview/internal.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace ivhost {

using namespace detail;

// The file is written here, not by stb's own writer, which reports success
// whatever fwrite and fclose say: a full disk must not leave a cut-off PNG
// behind a "saved".
static bool write_grey_png(const std::string& path, const std::vector<uint8_t>& px) {
    const state& s = stand_in();
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(px.data(), s.w, s.w, s.h, 1, &len);
    if (!png) return false;
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f != nullptr;
    if (f) {
        ok = fwrite(png, 1, size_t(len), f) == size_t(len);
        ok = fclose(f) == 0 && ok;
        if (!ok) remove(path.c_str());
    }
    free(png);
    return ok;
}

bool write_png(const std::string& path) {
    return write_grey_png(path, current_panel());
}

bool write_image_png(const std::string& path) {
    return write_grey_png(path, stand_in().image);
}

}  // namespace ivhost
