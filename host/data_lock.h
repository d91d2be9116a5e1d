// One copy of the game per data folder: the window and quarn-sim hold an
// flock on a file in the folder for the whole run. A second copy on the
// same folder would load the records the first is about to change and, at
// its own exit, save its older copy over the first one's.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace ivhost {

enum class lock_result {
    held,         // this run has the folder
    busy,         // another run holds it
    unavailable,  // no lock file can be made there (the folder says why)
};

class data_folder_lock {
  public:
    data_folder_lock() = default;
    data_folder_lock(const data_folder_lock&) = delete;
    data_folder_lock& operator=(const data_folder_lock&) = delete;
    // The lock file goes with the run, so that a run leaves the folder as it
    // found it. Removed while still locked: a run that opened it meanwhile
    // finds its lock on a file no longer there and tries again.
    ~data_folder_lock() {
        if (fd_ < 0) return;
        unlink(path_.c_str());
        close(fd_);
    }

    static std::string file_in(const std::string& root) { return root + "/.quarn.lock"; }

    // Never waits. `why` gets the system's reason when unavailable.
    lock_result take(const std::string& root, std::string* why = nullptr) {
        if (fd_ >= 0) return lock_result::held;
        const std::string path = file_in(root);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int fd =
                open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
            if (fd < 0) {
                if (why) *why = path + ": " + std::strerror(errno);
                return lock_result::unavailable;
            }
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int e = errno;
                close(fd);
                if (e == EWOULDBLOCK) return lock_result::busy;
                if (why) *why = path + ": " + std::strerror(e);
                return lock_result::unavailable;
            }
            struct stat held {
            }, named{};
            if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                fd_ = fd;
                path_ = path;
                return lock_result::held;
            }
            close(fd);  // the run that had it removed it as it ended
        }
        if (why) *why = path + ": keeps changing";
        return lock_result::unavailable;
    }

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace ivhost
