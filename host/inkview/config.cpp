// Configuration files: `key=value` lines under the data root that stands for
// the reader's /mnt/ext1, and the reader's global configuration.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "inkview/internal.h"
#include "small_file.h"

struct inkview_config {
    std::string path;  // host path; empty for the global configuration
    bool global = false;
    // In the order first met; every key once. Keys the app does not know
    // are kept and written back with the rest.
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_map<std::string, size_t> index;  // key -> place in entries
};

namespace ivhost {
namespace detail {
namespace {

constexpr size_t max_read = ivhost::settings_file_cap;  // a longer file is refused whole
constexpr size_t max_line = 4096;                       // longer lines are skipped
constexpr int max_link_hops = 40;                       // as the kernel's own limit

std::string host_path(const char* path) {
    return host_path_under(stand_in().opt.root, path);
}

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

void set_entry(inkview_config* cfg, std::string key, std::string value) {
    const auto at = cfg->index.find(key);
    if (at != cfg->index.end()) {
        cfg->entries[at->second].second = std::move(value);
        return;
    }
    cfg->index.emplace(key, cfg->entries.size());
    cfg->entries.emplace_back(std::move(key), std::move(value));
}

void parse(inkview_config* cfg, const std::string& text) {
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        if (j - i <= max_line) {
            const std::string ln = text.substr(i, j - i);
            const size_t eq = ln.find('=');
            if (eq != std::string::npos && ln.find('\0') == std::string::npos) {
                std::string key = trim(ln.substr(0, eq));
                if (!key.empty()) set_entry(cfg, std::move(key), trim(ln.substr(eq + 1)));
            }
        }
        i = j + 1;
    }
}

std::pair<std::string, std::string>* find(inkview_config* cfg, const char* key) {
    if (!cfg || !key) return nullptr;
    const auto at = cfg->index.find(key);
    return at == cfg->index.end() ? nullptr : &cfg->entries[at->second];
}

// Where a save has to land: the end of the chain of links at path, so that
// the link stays and its target gets the new file. A path that is no link,
// or whose link points at nothing yet, is its own end.
bool link_target(const std::string& path, std::string& out) {
    out = path;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        struct stat sb;
        if (lstat(out.c_str(), &sb) != 0) return errno == ENOENT;
        if (!S_ISLNK(sb.st_mode)) return true;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = readlink(out.c_str(), &to[0], to.size());
        if (n <= 0 || size_t(n) >= to.size()) return false;
        to.resize(size_t(n));
        if (to[0] != '/') {
            const size_t slash = out.rfind('/');
            to = (slash == std::string::npos ? std::string() : out.substr(0, slash + 1)) + to;
        }
        out = std::move(to);
    }
    return false;
}

// Like mkdir -p for the folder part of path.
bool make_parents(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        const std::string dir = path.substr(0, i);
        if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool write_all(int fd, const std::string& data) {
    size_t off = 0;
    while (off < data.size()) {
        const ssize_t n = write(fd, data.data() + off, data.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        off += size_t(n);
    }
    return true;
}

inkview_config& global_config() {
    static inkview_config g;
    return g;
}

save_fault injected_save_fault = save_fault::none;

config_call fault_call = config_call::open;
uint32_t fault_countdown = 0;
bool fault_fired = false;

// True for the one call the countdown picked.
bool fault_hits(config_call c) {
    if (fault_countdown == 0 || c != fault_call) return false;
    if (--fault_countdown != 0) return false;
    fault_fired = true;
    return true;
}

// Every save writes a file of its own beside the target, so that two
// copies saving at once never write into each other's file. The writer
// holds an flock on it until it is renamed, so a file of this pattern that
// nobody locks is what a run that died left behind.
const char* const temp_infix = ".tmp.";

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// NAME.tmp.PID.N, or NAME.tmp, the one name earlier versions used.
bool is_temp_of(const std::string& entry, const std::string& name) {
    if (entry.compare(0, name.size(), name) != 0) return false;
    const std::string rest = entry.substr(name.size());
    if (rest == ".tmp") return true;
    const size_t n = strlen(temp_infix);
    if (rest.compare(0, n, temp_infix) != 0) return false;
    int dots = 0;
    bool digit = false;
    for (size_t i = n; i < rest.size(); ++i) {
        if (rest[i] == '.' && digit) {
            ++dots;
            digit = false;
        } else if (rest[i] >= '0' && rest[i] <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return dots == 1 && digit;
}

// A 32-bit program's readdir fails (EOVERFLOW) on a file system whose
// directory offsets need 64 bits, as ext4's do; glibc's 64-bit one does not.
#if defined(__GLIBC__)
using dir_entry = struct dirent64;
const dir_entry* next_entry(DIR* d) {
    return readdir64(d);
}
#else
using dir_entry = struct dirent;
const dir_entry* next_entry(DIR* d) {
    return readdir(d);
}
#endif

// Removes the temporary files of the file at path that no live save holds:
// only in its own folder, only our own pattern, only regular files, only
// while this process holds their lock.
void sweep_dead_temps(const std::string& path) {
    const std::string dir = folder_of(path), name = name_of(path);
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> found;
    while (const dir_entry* e = next_entry(d))
        if (is_temp_of(e->d_name, name)) found.emplace_back(e->d_name);
    closedir(d);
    for (const std::string& f : found) {
        const std::string path = dir + "/" + f;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            unlink(path.c_str());
        close(fd);
    }
}

// Creates a fresh temporary file named for `name` in `dir` and locks it; -1
// with the name tried in tmp when none can be made.
int make_temp(const std::string& dir, const std::string& name, std::string& tmp) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = dir + "/" + name + temp_infix + std::to_string(getpid()) + "." +
              std::to_string(++serial);
        const int fd =
            open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A sweep may have taken the file between its making and this lock.
        struct stat held {
        }, named{};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
            lstat(tmp.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

int save_failed(const std::string& why, int err) {
    stand_in().save_error = why + (err ? std::string(": ") + strerror(err) : std::string());
    return 0;
}

}  // namespace
}  // namespace detail

const char* const reader_root = "/mnt/ext1";

std::string host_path_under(const std::string& root, const char* path) {
    if (!path || root.empty()) return "";
    const size_t n = strlen(reader_root);
    if (strncmp(path, reader_root, n) != 0 || (path[n] != '/' && path[n] != 0)) return "";
    std::string rest(path + n);
    size_t i = 0;
    while (i <= rest.size()) {
        size_t j = rest.find('/', i);
        if (j == std::string::npos) j = rest.size();
        if (rest.compare(i, j - i, "..") == 0) return "";
        i = j + 1;
    }
    if (rest.empty() || rest.back() == '/') return "";  // a folder, not a file
    return root + rest;
}

void set_save_fault(save_fault f) {
    detail::injected_save_fault = f;
}

const std::string& last_save_error() {
    return detail::stand_in().save_error;
}

void fail_config_call(config_call which, uint32_t n) {
    detail::fault_call = which;
    detail::fault_countdown = n;
    detail::fault_fired = false;
}

bool config_fault_fired() {
    return detail::fault_fired;
}

}  // namespace ivhost

using namespace ivhost::detail;

extern "C" {

inkview_config* OpenConfig(const char* path, void*) {
    if (fault_hits(ivhost::config_call::open)) return nullptr;
    std::string hp = host_path(path);
    if (hp.empty()) return nullptr;
    std::string text;
    // A file that is there but not read whole gives no handle, so that
    // nothing is saved over what could not be read.
    const ivhost::file_read got = ivhost::read_small_file(hp, max_read, text);
    if (got != ivhost::file_read::ok && got != ivhost::file_read::absent) return nullptr;
    auto* cfg = new inkview_config;
    cfg->path = std::move(hp);
    parse(cfg, text);
    return cfg;
}

int ReadInt(inkview_config* cfg, const char* key, int default_value) {
    if (fault_hits(ivhost::config_call::read)) return default_value;
    auto* e = find(cfg, key);
    if (!e || e->second.empty()) return default_value;
    const std::string& v = e->second;
    size_t i = (v[0] == '-' || v[0] == '+') ? 1 : 0;
    if (i == v.size()) return default_value;
    int64_t n = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') return default_value;
        n = n * 10 + (v[i] - '0');
        if (n > int64_t(INT32_MAX) + 1) return default_value;
    }
    if (v[0] == '-') n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return default_value;
    return int(n);
}

const char* ReadString(inkview_config* cfg, const char* key, const char* default_value) {
    if (fault_hits(ivhost::config_call::read)) return default_value;
    auto* e = find(cfg, key);
    return e ? e->second.c_str() : default_value;
}

void WriteInt(inkview_config* cfg, const char* key, int value) {
    if (!cfg || cfg->global || !key || !*key || strchr(key, '=') || strchr(key, '\n')) return;
    set_entry(cfg, key, std::to_string(value));
}

// The old file stays whole unless the new one was written out completely,
// and a reader of the file sees the old one or the new one, never a part.
int SaveConfig(inkview_config* cfg) {
    if (!cfg || cfg->global || cfg->path.empty()) return 0;
    if (fault_hits(ivhost::config_call::save)) return save_failed("a fault was injected", 0);
    if (stand_in().opt.saves_refused)
        return save_failed("another copy of quarn keeps this data folder", 0);
    if (!make_parents(cfg->path))
        return save_failed("cannot make the folders of " + cfg->path, errno);
    std::string target;
    if (!link_target(cfg->path, target))
        return save_failed("cannot follow the link " + cfg->path, errno);
    std::string data;
    for (auto& e : cfg->entries) data += e.first + "=" + e.second + "\n";
    // A file the next start would refuse is not written: the old one stays.
    if (data.size() > max_read) return save_failed(target + " would be longer than 1 MiB", 0);
    if (injected_save_fault == ivhost::save_fault::read_only)
        return save_failed("cannot write in the folder of " + target, EROFS);
    if (const int e = ivhost::write_protected(target))
        return save_failed("cannot replace the read-only " + target, e);
    // The new file gets the old one's permissions: a file kept private stays so.
    mode_t mode = 0644;
    struct stat old {};
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 0777;
    // Only the game's own leftovers, in its own folder: beside a link's
    // target other programs' files may match a pattern of that name.
    sweep_dead_temps(cfg->path);
    std::string tmp;
    const int fd = make_temp(folder_of(target), name_of(cfg->path), tmp);
    if (fd < 0) return save_failed("cannot make " + tmp, errno);
    bool ok = fchmod(fd, mode) == 0 && write_all(fd, data) && fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (ok && injected_save_fault == ivhost::save_fault::crash) _exit(ivhost::save_crash_exit_code);
    if (ok && injected_save_fault == ivhost::save_fault::pause) raise(SIGSTOP);
    if (ok && rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) unlink(tmp.c_str());
    // Closed only now: its lock tells a sweep that this save is alive. The
    // data was flushed before the rename, so a late close error changes
    // nothing of it.
    close(fd);
    if (!ok) return save_failed("cannot write " + target, err);
    const std::string dir = folder_of(target);
    const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    stand_in().save_error.clear();
    config_saved(cfg->path);
    return 1;
}

void CloseConfig(inkview_config* cfg) {
    if (!cfg || cfg->global) return;
    delete cfg;
}

inkview_config* GetGlobalConfig(void) {
    inkview_config& g = global_config();
    g.global = true;
    const auto& opt = ivhost::current_options();
    // Rebuilt only on a change, so strings read from it earlier stay valid.
    const bool has = !g.entries.empty();
    if (has != opt.has_language || (has && g.entries[0].second != opt.language)) {
        g.entries.clear();
        g.index.clear();
        if (opt.has_language) set_entry(&g, "language", opt.language);
    }
    return &g;
}

}  // extern "C"
