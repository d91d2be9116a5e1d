// One copy of the game per settings file: the window and quarn-sim hold an
// flock on a file beside it for the whole run. A second copy on the same
// file would load the records the first is about to change and, at its own
// exit, save its older copy over the first one's.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ivhost {

enum class lock_result {
    held,         // this run has the settings file to itself
    busy,         // another run holds it
    unavailable,  // no lock can be taken there (`why` says why)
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

    // The folder of the settings file under a data root.
    static std::string config_folder(const std::string& root) { return root + "/system/config"; }
    // The lock file as named under root, for messages; the one taken is in
    // the folder that name leads to.
    static std::string file_in(const std::string& root) {
        return config_folder(root) + "/.quarn.lock";
    }
    // The lock file this run holds, links resolved; "" while none.
    const std::string& path() const { return path_; }

    // Never waits. `why` gets the reason when unavailable. The lock is taken
    // in the settings file's folder as the system finds it, so two roots
    // that reach one folder through a link share one lock.
    lock_result take(const std::string& root, std::string* why = nullptr) {
        if (fd_ >= 0) return lock_result::held;
        const std::string config = config_folder(root);
        make_folders(config);
        char real[PATH_MAX];
        if (!realpath(config.c_str(), real)) {
            if (why) *why = config + ": " + std::strerror(errno);
            return lock_result::unavailable;
        }
        const std::string path = std::string(real) + "/.quarn.lock";
        for (int attempt = 0; attempt < 100; ++attempt) {
            // A link, a folder or anything but a plain file in its place may be
            // shared with a copy that locks something else: not taken.
            const int fd =
                open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
            if (fd < 0) {
                const int e = errno;
                if (why)
                    *why = path + ": " + (e == ELOOP ? "a link, not a file" : std::strerror(e));
                return lock_result::unavailable;
            }
            struct stat held {
            }, named{};
            if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
                close(fd);
                if (why) *why = path + ": not a regular file";
                return lock_result::unavailable;
            }
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int e = errno;
                close(fd);
                if (e == EWOULDBLOCK) return lock_result::busy;
                if (why) *why = path + ": " + std::strerror(e);
                return lock_result::unavailable;
            }
            if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 &&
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
    // Like mkdir -p; what fails is found out by realpath.
    static void make_folders(const std::string& dir) {
        for (size_t i = 1; i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0755);
    }

    int fd_ = -1;
    std::string path_;
};

}  // namespace ivhost
