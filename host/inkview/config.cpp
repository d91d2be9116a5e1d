// Configuration files: `key=value` lines under the data root that stands for
// the reader's /mnt/ext1, and the reader's global configuration.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "inkview/internal.h"

struct inkview_config {
    std::string path;  // host path; empty for the global configuration
    bool global = false;
    std::vector<std::pair<std::string, std::string>> entries;
};

namespace ivhost {
namespace detail {
namespace {

constexpr size_t max_read = 1 << 20;  // more of a file than this is ignored
constexpr size_t max_line = 4096;     // longer lines are skipped

const char* const reader_root = "/mnt/ext1";

// The host path for a reader path, or "" when it lies outside the data root
// or would climb out of it.
std::string host_path(const char* path) {
    const std::string& root = st().opt.root;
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

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

void parse(inkview_config* cfg, const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        if (j - i <= max_line) {
            const std::string ln = text.substr(i, j - i);
            const size_t eq = ln.find('=');
            if (eq != std::string::npos && ln.find('\0') == std::string::npos) {
                std::string key = trim(ln.substr(0, eq)), value = trim(ln.substr(eq + 1));
                if (!key.empty()) {
                    bool found = false;
                    for (auto& e : cfg->entries) {
                        if (e.first == key) {
                            e.second = value;
                            found = true;
                        }
                    }
                    if (!found) cfg->entries.emplace_back(std::move(key), std::move(value));
                }
            }
        }
        i = j + 1;
    }
}

void load(inkview_config* cfg) {
    FILE* f = fopen(cfg->path.c_str(), "rb");
    if (!f) return;
    struct stat sb;
    if (fstat(fileno(f), &sb) != 0 || !S_ISREG(sb.st_mode)) {
        fclose(f);
        return;
    }
    // In pieces: a settings file is a few hundred bytes, and filling a
    // buffer of max_read at every open cost more than the rest of it.
    std::string text;
    char piece[16384];
    size_t got = 0;
    while (text.size() < max_read &&
           (got = fread(piece, 1, std::min(sizeof piece, max_read - text.size()), f)) > 0)
        text.append(piece, got);
    fclose(f);
    parse(cfg, text);
}

std::pair<std::string, std::string>* find(inkview_config* cfg, const char* key) {
    if (!cfg || !key) return nullptr;
    for (auto& e : cfg->entries)
        if (e.first == key) return &e;
    return nullptr;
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

}  // namespace
}  // namespace detail

void set_save_fault(save_fault f) {
    detail::injected_save_fault = f;
}

}  // namespace ivhost

using namespace ivhost::detail;

extern "C" {

inkview_config* OpenConfig(const char* path, void*) {
    std::string hp = host_path(path);
    if (hp.empty()) return nullptr;
    auto* cfg = new inkview_config;
    cfg->path = std::move(hp);
    load(cfg);
    return cfg;
}

int ReadInt(inkview_config* cfg, const char* key, int default_value) {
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
    auto* e = find(cfg, key);
    return e ? e->second.c_str() : default_value;
}

void WriteInt(inkview_config* cfg, const char* key, int value) {
    if (!cfg || cfg->global || !key || !*key || strchr(key, '=') || strchr(key, '\n')) return;
    std::string v = std::to_string(value);
    if (auto* e = find(cfg, key))
        e->second = std::move(v);
    else
        cfg->entries.emplace_back(key, std::move(v));
}

// The old file stays whole unless the new one was written out completely.
int SaveConfig(inkview_config* cfg) {
    if (!cfg || cfg->global || cfg->path.empty()) return 0;
    if (!make_parents(cfg->path)) return 0;
    std::string data;
    for (auto& e : cfg->entries) data += e.first + "=" + e.second + "\n";
    std::string tmp = cfg->path + ".XXXXXX";
    if (injected_save_fault == ivhost::save_fault::read_only) {
        errno = EROFS;
        return 0;
    }
    const int fd = mkstemp(&tmp[0]);
    if (fd < 0) return 0;
    bool ok = fchmod(fd, 0644) == 0 && write_all(fd, data) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (ok && injected_save_fault == ivhost::save_fault::crash) _exit(ivhost::save_crash_exit_code);
    if (ok) ok = rename(tmp.c_str(), cfg->path.c_str()) == 0;
    if (!ok) {
        unlink(tmp.c_str());
        return 0;
    }
    const std::string dir = cfg->path.substr(0, cfg->path.rfind('/'));
    const int dfd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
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
        if (opt.has_language) g.entries.emplace_back("language", opt.language);
    }
    return &g;
}

}  // extern "C"
