// The window's defaults from the environment: the reader's language from
// the locale, the data folder and the pictures folder as the desktop puts
// them.
#include <filesystem>
#include <sstream>

#include "options.h"
#include "small_file.h"

namespace frontend {

namespace {

const char* nonempty(const env_lookup& env, const char* name) {
    const char* v = env(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

std::string language_from_locale(const env_lookup& env) {
    const char* v = nonempty(env, "LC_ALL");
    if (!v) v = nonempty(env, "LC_MESSAGES");
    if (!v) v = nonempty(env, "LANG");
    if (v && std::tolower(static_cast<unsigned char>(v[0])) == 'r' &&
        std::tolower(static_cast<unsigned char>(v[1])) == 'u')
        return "ru";
    return "en";
}

std::string default_root(const env_lookup& env) {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* xdg = nonempty(env, "XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/quarn";
    const char* home = nonempty(env, "HOME");
    if (home) return std::string(home) + "/.local/share/quarn";
    return "";
}

namespace {

// The value of `key` in a user-dirs.dirs file: KEY="$HOME/dir" or
// KEY="/dir"; anything else is not what xdg-user-dirs writes.
std::string user_dirs_entry(const std::string& file, const std::string& key,
                            const std::string& home) {
    // xdg-user-dirs writes a few hundred bytes; anything that is not a
    // small regular file (a FIFO, a link to a device) is not its file.
    constexpr size_t user_dirs_cap = 64 * 1024;
    std::string text;
    if (ivhost::read_small_file(file, user_dirs_cap, text) != ivhost::file_read::ok) return "";
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        if (line.compare(i, key.size() + 1, key + "=") != 0) continue;
        std::string v = line.substr(i + key.size() + 1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
            v.pop_back();
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/'))
            found = home.empty() ? "" : home + v.substr(5);
        else if (!v.empty() && v[0] == '/')
            found = v;
    }
    return found;  // the last entry counts, as when the shell reads the file
}

std::string without_trailing_slash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

std::string pictures_folder(const env_lookup& env) {
    const char* home_v = nonempty(env, "HOME");
    const std::string home = home_v ? without_trailing_slash(home_v) : "";
    // xdg-user-dirs sets a folder to the home folder itself to turn it off.
    auto usable = [&](const std::string& dir) {
        return !dir.empty() && dir[0] == '/' && without_trailing_slash(dir) != home;
    };
    const char* xdg = nonempty(env, "XDG_PICTURES_DIR");
    if (xdg && usable(xdg)) return xdg;
    const char* config = nonempty(env, "XDG_CONFIG_HOME");
    std::string dirs;
    if (config && config[0] == '/')
        dirs = std::string(config) + "/user-dirs.dirs";
    else if (!home.empty())
        dirs = home + "/.config/user-dirs.dirs";
    if (!dirs.empty()) {
        const std::string entry = user_dirs_entry(dirs, "XDG_PICTURES_DIR", home);
        if (usable(entry)) return entry;
    }
    std::error_code ec;
    if (!home.empty() && std::filesystem::is_directory(home + "/Pictures", ec))
        return home + "/Pictures";
    return "";
}

command_line window_defaults(const env_lookup& env) {
    command_line o;
    o.language = language_from_locale(env);
    o.root = default_root(env);
    o.pictures = pictures_folder(env);
    return o;
}

}  // namespace frontend
