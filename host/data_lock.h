// One copy of the game per settings file: the window and quarn-sim hold
// flocks on files in the data folder and beside the settings file for the
// whole run. A second copy on the same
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
    // The lock files go with the run, so that a run leaves the folders as it
    // found them. Removed while still locked: a run that opened one
    // meanwhile finds its lock on a file no longer there and tries again.
    ~data_folder_lock() { release(); }

    // The folder of the settings file under a data root.
    static std::string config_folder(const std::string& root) { return root + "/system/config"; }

    // Never waits. `why` gets the lock file that is held (busy) or the
    // reason (unavailable). Two locks: one in the data folder, so that runs
    // on one root exclude each other even while its config folder cannot be
    // made, and one in the folder the settings file really is in, so that
    // roots that reach one config folder through links share it too.
    lock_result take(const std::string& root, std::string* why = nullptr) {
        if (root_.fd >= 0) return lock_result::held;
        char real[PATH_MAX];
        if (!realpath(root.c_str(), real)) {
            if (why) *why = root + ": " + std::strerror(errno);
            return lock_result::unavailable;
        }
        const std::string real_root = real;
        lock_result r = root_.take(real_root + "/.quarn.lock", why);
        if (r != lock_result::held) return r;
        const std::string config = config_folder(root);
        make_folders(config);
        struct stat sb {};
        // No config folder yet (a file in its way): no settings file to share.
        if (!realpath(config.c_str(), real) || stat(real, &sb) != 0 || !S_ISDIR(sb.st_mode) ||
            real_root == real)
            return lock_result::held;
        r = config_.take(std::string(real) + "/.quarn.lock", why);
        if (r != lock_result::held) release();
        return r;
    }

  private:
    struct lock_file {
        int fd = -1;
        std::string path;

        lock_result take(const std::string& at, std::string* why) {
            for (int attempt = 0; attempt < 100; ++attempt) {
                // A link, a folder or anything but a plain file in its place
                // may be shared with a copy that locks something else.
                const int f =
                    open(at.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
                if (f < 0) {
                    const int e = errno;
                    // A folder that takes no new file takes no save either:
                    // there is nothing to share there.
                    if (e == EACCES || e == EROFS || e == EPERM || e == ENOSPC || e == EDQUOT ||
                        e == ENOENT)
                        return lock_result::held;
                    if (why)
                        *why = at + ": " + (e == ELOOP ? "a link, not a file" : std::strerror(e));
                    return lock_result::unavailable;
                }
                struct stat held {
                }, named{};
                if (fstat(f, &held) != 0 || !S_ISREG(held.st_mode)) {
                    close(f);
                    if (why) *why = at + ": not a regular file";
                    return lock_result::unavailable;
                }
                if (flock(f, LOCK_EX | LOCK_NB) != 0) {
                    const int e = errno;
                    close(f);
                    if (why) *why = e == EWOULDBLOCK ? at : at + ": " + std::strerror(e);
                    return e == EWOULDBLOCK ? lock_result::busy : lock_result::unavailable;
                }
                if (lstat(at.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                    held.st_ino == named.st_ino) {
                    fd = f;
                    path = at;
                    return lock_result::held;
                }
                close(f);  // the run that had it removed it as it ended
            }
            if (why) *why = at + ": keeps changing";
            return lock_result::unavailable;
        }

        void release() {
            if (fd < 0) return;
            unlink(path.c_str());
            close(fd);
            fd = -1;
        }
    };

    void release() {
        config_.release();
        root_.release();
    }

    // Like mkdir -p; what fails is found out by realpath.
    static void make_folders(const std::string& dir) {
        for (size_t i = 1; i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0755);
    }

    lock_file root_, config_;
};

}  // namespace ivhost
