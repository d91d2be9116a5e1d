// PNG screenshots of the panel and the image, with stb_image_write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "inkview/internal.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace ivhost {

using namespace detail;

// Writes only what was asked: the PNG goes into a new file of its own
// beside the target and is renamed over it once whole, so a failure leaves
// the target as it was and removes nothing but that new file. A target
// that is there but no regular file (a device, a folder, a FIFO, a link) is
// refused. Written here, not by stb's own writer, which reports success
// whatever fwrite and fclose say.
static bool write_file_whole(const std::string& path, const unsigned char* data, size_t len) {
    struct stat sb {};
    if (path.empty() || path.back() == '/') return false;
    if (lstat(path.c_str(), &sb) == 0) {
        if (!S_ISREG(sb.st_mode)) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    static unsigned serial = 0;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(++serial);
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    size_t off = 0;
    bool ok = true;
    while (ok && off < len) {
        const ssize_t n = write(fd, data + off, len - off);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) off += size_t(n);
    }
    ok = close(fd) == 0 && ok;
    if (ok) ok = rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tmp.c_str());
    return ok;
}

static bool write_grey_png(const std::string& path, const std::vector<uint8_t>& px) {
    const state& s = stand_in();
    // The tests write thousands of pictures: one filter for every row (the
    // difference from the pixel to the left, which leaves the panel's flat
    // runs as zeros) and the shortest search for repeats halve the time,
    // for files about a tenth larger.
    stbi_write_force_png_filter = 1;
    stbi_write_png_compression_level = 5;
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(px.data(), s.w, s.w, s.h, 1, &len);
    if (!png) return false;
    const bool ok = write_file_whole(path, png, size_t(len));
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
