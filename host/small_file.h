// Reading a small text file that someone else may have put in place: a FIFO,
// a device or a link to /dev/zero must neither block nor flood memory.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace ivhost {

enum class file_read {
    ok,          // `out` holds the whole file
    absent,      // nothing at the path (or a folder on the way is a file)
    unreadable,  // something is there but was not read whole
    too_big,     // a regular file longer than the cap
};

// Reads all of a regular file of at most `cap` bytes. Opens without
// blocking, so a FIFO with no writer or a device never stops the caller.
inline file_read read_small_file(const std::string& path, size_t cap, std::string& out) {
    out.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? file_read::absent : file_read::unreadable;
    struct stat sb;
    file_read result = file_read::ok;
    if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode))
        result = file_read::unreadable;
    else if (sb.st_size < 0 || static_cast<unsigned long long>(sb.st_size) > cap)
        result = file_read::too_big;
    // Read to the end, not to the size fstat gave: the file may grow.
    char piece[16384];
    while (result == file_read::ok) {
        const ssize_t n = read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = file_read::unreadable;
        if (n <= 0) break;
        if (out.size() + static_cast<size_t>(n) > cap)
            result = file_read::too_big;
        else
            out.append(piece, static_cast<size_t>(n));
    }
    close(fd);
    if (result != file_read::ok) out.clear();
    return result;
}

}  // namespace ivhost
