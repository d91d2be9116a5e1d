// Reading a small text file that someone else may have put in place: a FIFO,
// a device or a link to /dev/zero must neither block nor flood memory.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace ivhost {

enum class file_read {
    ok,          // `out` holds the whole file
    absent,      // nothing at the path (or a folder on the way is a file)
    unreadable,  // something is there but was not read whole
    too_big,     // a regular file longer than the cap
};

// The settings file is read whole or not at all up to this size.
constexpr size_t settings_file_cap = size_t(1) << 20;

// Reads all of a regular file of at most `cap` bytes. Opens without
// blocking, so a FIFO with no writer or a device never stops the caller.
// `err` gets the system's error of an unreadable file, 0 for one that is
// no regular file.
inline file_read read_small_file(const std::string& path, size_t cap, std::string& out,
                                 int* err = nullptr) {
    out.clear();
    if (err) *err = 0;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (err) *err = errno;
        return errno == ENOENT || errno == ENOTDIR ? file_read::absent : file_read::unreadable;
    }
    struct stat sb;
    file_read result = file_read::ok;
    if (fstat(fd, &sb) != 0) {
        if (err) *err = errno;
        result = file_read::unreadable;
    } else if (!S_ISREG(sb.st_mode)) {
        result = file_read::unreadable;
    } else if (sb.st_size < 0 || static_cast<unsigned long long>(sb.st_size) > cap) {
        result = file_read::too_big;
    }
    // Read to the end, not to the size fstat gave: the file may grow.
    char piece[16384];
    while (result == file_read::ok) {
        const ssize_t n = read(fd, piece, sizeof piece);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (err) *err = errno;
            result = file_read::unreadable;
        }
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

// Why the file at path is there but would not be read, for a message;
// "" when it reads (or is not there).
inline std::string why_unreadable(const std::string& path, size_t cap) {
    std::string text;
    int err = 0;
    switch (read_small_file(path, cap, text, &err)) {
        case file_read::ok:
        case file_read::absent:
            return "";
        case file_read::too_big:
            return "longer than " + std::to_string(cap) + " bytes";
        case file_read::unreadable:
            break;
    }
    return err ? std::strerror(err) : "not a regular file";
}

// A file made read-only is not replaced by a save, also where the system
// would let this process write it (root): its owner asked for it to stay.
// 0 when it may be replaced or is not there, else the error to report.
inline int write_protected(const std::string& path) {
    struct stat sb;
    if (stat(path.c_str(), &sb) != 0) return 0;
    if ((sb.st_mode & 0222) == 0) return EACCES;
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

}  // namespace ivhost
