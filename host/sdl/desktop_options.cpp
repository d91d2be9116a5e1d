#include "desktop_options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "json_writer.h"
#include "key_repeat.h"
#include "pc_keys.h"
#include "printable.h"
#include "screens/reader_screens.h"
#include "small_file.h"

namespace desktop {

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A variable set to an empty string counts as unset, so callers go on to their next choice.
const char* nonempty(const env_lookup& env, const char* name) {
    const char* v = env(name);
    return (v && *v) ? v : nullptr;
}

}  // namespace

bool parse_screen(const std::string& text, int* width, int* height) {
    return reader_screens::parse_screen(text, reader_screens::player_sides, width, height);
}

// "fit" is stored as 0, apart from the numeric scales, which must lie between min_scale and
// max_scale. *out is written only on success.
bool parse_scale(const std::string& s, double* out) {
    if (s == "fit") {
        *out = 0;
        return true;
    }
    // Decimal only: strtod alone would take hexadecimal, exponents, blanks.
    size_t digits = 0, points = 0;
    // A sign, a blank or a letter ends the parse here: "-1" and "1e3" are refused, while "1.5"
    // counts two digits and one point and goes on.
    for (char c : s) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    // Refuses "." (no digit), "1.2.3" (two points) and anything longer than 32 characters.
    if (digits == 0 || points > 1 || s.size() > 32) return false;
    const double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v) || v < min_scale || v > max_scale) return false;
    *out = v;
    return true;
}

// The first variable that is not empty decides alone: LC_ALL=C gives "en" even when LANG is
// ru_RU.UTF-8. Only the first two letters are compared, in any case; for a one-letter value v[1]
// is the terminating zero, which does not match.
std::string language_from_locale(const env_lookup& env) {
    const char* v = nonempty(env, "LC_ALL");
    if (!v) v = nonempty(env, "LC_MESSAGES");
    if (!v) v = nonempty(env, "LANG");
    if (v && std::tolower(static_cast<unsigned char>(v[0])) == 'r' &&
        std::tolower(static_cast<unsigned char>(v[1])) == 'u')
        return "ru";
    return "en";
}

// An empty result means that neither variable gave a folder; parse_options then refuses to go on
// unless --root was given.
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
    // A file that cannot be read gives the same empty result as a file without the entry, so
    // pictures_folder moves on to its next choice.
    if (ivhost::read_small_file(file, user_dirs_cap, text) != ivhost::file_read::ok) return "";
    std::istringstream in(text);
    std::string line, found;
    while (std::getline(in, line)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        // The "=" is part of the comparison, so a longer name that merely starts with the key does
        // not match.
        if (line.compare(i, key.size() + 1, key + "=") != 0) continue;
        std::string v = line.substr(i + key.size() + 1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
            v.pop_back();
        // Quotes come off only as a pair; the size check keeps a lone quote from being taken for
        // both ends.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // $HOME must be the whole value or be followed by a slash: with home /home/u, "$HOME/Pics"
        // becomes /home/u/Pics, while "$HOMEPICS" is not expanded. A value of neither form leaves
        // an earlier match in place.
        if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/'))
            found = home.empty() ? "" : home + v.substr(5);
        else if (!v.empty() && v[0] == '/')
            found = v;
    }
    return found;  // the last entry counts, as when the shell reads the file
}

// A lone "/" stays, so the root folder does not turn into an empty string.
std::string without_trailing_slash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

}  // namespace

// Tries the environment variable, then the user-dirs.dirs file, then Pictures under the home
// folder, and gives "" when none serves. Only the last of these is checked to exist; the first two
// are returned as they were configured.
std::string pictures_folder(const env_lookup& env) {
    const char* home_v = nonempty(env, "HOME");
    const std::string home = home_v ? without_trailing_slash(home_v) : "";
    // xdg-user-dirs sets a folder to the home folder itself to turn it off.
    auto usable = [&](const std::string& dir) {
        // Both sides are compared without trailing slashes, so /home/u/ still counts as the home
        // folder /home/u. With no home known, home is empty and no absolute path equals it.
        return !dir.empty() && dir[0] == '/' && without_trailing_slash(dir) != home;
    };
    const char* xdg = nonempty(env, "XDG_PICTURES_DIR");
    if (xdg && usable(xdg)) return xdg;
    const char* config = nonempty(env, "XDG_CONFIG_HOME");
    // Stays empty when there is no absolute XDG_CONFIG_HOME and no home folder, and then no file
    // is looked for. A relative XDG_CONFIG_HOME is passed over in favour of ~/.config.
    std::string dirs;
    if (config && config[0] == '/')
        dirs = std::string(config) + "/user-dirs.dirs";
    else if (!home.empty())
        dirs = home + "/.config/user-dirs.dirs";
    if (!dirs.empty()) {
        const std::string entry = user_dirs_entry(dirs, "XDG_PICTURES_DIR", home);
        if (usable(entry)) return entry;
    }
    // With an error_code, is_directory answers false on a failure instead of throwing.
    std::error_code ec;
    if (!home.empty() && std::filesystem::is_directory(home + "/Pictures", ec))
        return home + "/Pictures";
    return "";
}

std::string usage_text() {
    std::string s =
        "Usage: quarn [OPTIONS]\n"
        "Minesweeper for e-ink readers, played in a window that shows what the\n"
        "reader's e-ink panel would show.\n"
        "\n"
        "Options:\n"
        "  --screen WxH|NAME  the reader's screen, 600x800 by default; names:\n";
    s += reader_screens::preset_lines(23);
    s += "  --scale S|fit      window pixels per panel pixel (0.1 to 8); by default the\n"
         "                     window fits the display\n"
         "  --lang en|ru       the reader's language; by default from the locale. Only\n"
         "                     for a game with no language saved yet: once the game\n"
         "                     has saved one (it does at every exit), that one wins;\n"
         "                     switch it in the game's menu\n"
         "  --root DIR         folder that stands for the reader's /mnt/ext1, where the\n"
         "                     settings live (DIR/system/config/quarn.cfg);\n"
         "                     by default ~/.local/share/quarn ($XDG_DATA_HOME/quarn)\n"
         "  --no-flash         full refreshes do not flash black\n"
         "  --panel changed|strict|image\n"
         "                     changed (the default): a partial update drives only the\n"
         "                     pixels that changed, as on a reader; strict: every pixel\n"
         "                     of its rectangle, greys of a fast update as black or white;\n"
         "                     image: the app's image as pushed, without the panel's ghosts\n"
         "  --trace            print key, update, timer and overlay events as JSON lines\n"
         "  --help             this text\n"
         "\n"
         "Keys (PC keys, the reader's key they stand for: what it does):\n";
    s += frontend::keys_help();
    s += "  F5                           turn the reader (portrait / landscape)\n"
         "  F12                          save a PNG of the panel in the pictures\n"
         "                               folder (xdg-user-dir PICTURES), else the\n"
         "                               data folder\n"
         "A click opens a cell (on a number, its neighbours) or presses a bar button, or\n"
         "answers a message or dialog; a right click or a long press marks a cell as a\n"
         "long OK does.\n";
    char hold[160];
    std::snprintf(hold, sizeof hold,
                  "A held key repeats after %d ms, then every %d ms, as on the reader.\n",
                  static_cast<int>(frontend::repeat_delay_ms),
                  static_cast<int>(frontend::repeat_interval_ms));
    s += hold;
    return s;
}

std::string choices_json() {
    std::string o = "{";
    json::name(o, "screens");
    o += '[';
    for (const reader_screens::preset& p : reader_screens::presets) {
        json::separate(o);
        o += '{';
        json::text_field(o, "name", p.name);
        json::field(o, "width", p.width);
        json::field(o, "height", p.height);
        json::text_field(o, "what", p.what);
        o += '}';
    }
    o += ']';
    json::name(o, "side");
    o += '{';
    json::field(o, "min", reader_screens::player_sides.min);
    json::field(o, "max", reader_screens::player_sides.max);
    o += '}';
    json::name(o, "scale");
    o += '{';
    json::decimal_field(o, "min", min_scale);
    json::decimal_field(o, "max", max_scale);
    o += '}';
    json::name(o, "panels");
    o += '[';
    for (ivhost::panel_model m : ivhost::panel_models) {
        json::separate(o);
        json::string(o, ivhost::panel_model_name(m));
    }
    o += ']';
    json::name(o, "languages");
    o += '[';
    for (const char* l : reader_languages) {
        json::separate(o);
        json::string(o, l);
    }
    return o + "],\"keys\":" + frontend::keys_json() + "}";
}

// Works on a local copy, so *out is untouched when an error is returned. When an option is
// repeated, the last one wins.
parse_result parse_options(const std::vector<std::string>& args, const env_lookup& env,
                           desktop_options* out, std::string* error) {
    desktop_options o;
    o.language = language_from_locale(env);
    o.root = default_root(env);
    o.pictures = pictures_folder(env);
    bool root_given = false;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool has_value = false;
        size_t eq = name.find('=');
        // Only words that start with "--" are split, and at the first "=": --root=/a=b gives the
        // value /a=b. An empty value, as in --root=, still counts as given.
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        // Uses the part after "=" if there was one, otherwise consumes the next argument by moving
        // i, so the loop does not see that word as an option. The next word is taken whatever it
        // looks like, even if it starts with "--".
        auto take_value = [&]() -> bool {
            if (has_value) return true;
            if (i + 1 >= args.size()) {
                *error = ivhost::printable(name) + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // For options without a value: --trace=1 is an error, not a way to switch the trace on.
        auto flag = [&]() -> bool {
            if (has_value) *error = ivhost::printable(name) + " takes no value";
            return !has_value;
        };

        if (name == "--help" || name == "-h") {
            if (!flag()) return parse_result::error;
            *out = o;
            // Returns at once, so arguments after --help are not looked at, and help works even
            // with no home folder.
            return parse_result::help;
        } else if (name == "--screen") {
            if (!take_value()) return parse_result::error;
            if (!parse_screen(value, &o.width, &o.height)) {
                *error = "--screen: '" + ivhost::printable(value) + "' is not WxH (" +
                         std::to_string(reader_screens::player_sides.min) + " to " +
                         std::to_string(reader_screens::player_sides.max) +
                         " each) nor a screen name";
                return parse_result::error;
            }
        } else if (name == "--scale") {
            if (!take_value()) return parse_result::error;
            if (!parse_scale(value, &o.scale)) {
                *error = "--scale: '" + ivhost::printable(value) +
                         "' is not a number from 0.1 to 8, nor 'fit'";
                return parse_result::error;
            }
        } else if (name == "--lang") {
            if (!take_value()) return parse_result::error;
            // Lowercased before the comparison, so "RU" is accepted and stored as "ru".
            std::string l = lower(value);
            bool known = false;
            for (const char* r : reader_languages) known = known || l == r;
            if (!known) {
                *error = "--lang: '" + ivhost::printable(value) + "' is neither en nor ru";
                return parse_result::error;
            }
            o.language = l;
            // Lets the caller tell a language asked for from one guessed from the locale.
            o.language_given = true;
        } else if (name == "--root") {
            if (!take_value()) return parse_result::error;
            if (value.empty()) {
                *error = "--root needs a folder";
                return parse_result::error;
            }
            o.root = value;
            root_given = true;
        } else if (name == "--no-flash") {
            if (!flag()) return parse_result::error;
            o.flash = false;
        } else if (name == "--panel") {
            if (!take_value()) return parse_result::error;
            if (!ivhost::parse_panel_model(value, &o.panel)) {
                *error = "--panel: '" + ivhost::printable(value) + "' is not one of " +
                         ivhost::panel_model_names(", ");
                return parse_result::error;
            }
        } else if (name == "--trace") {
            if (!flag()) return parse_result::error;
            o.trace = true;
        } else {
            *error = "unknown option '" + ivhost::printable(args[i]) + "'";
            return parse_result::error;
        }
    }
    // Checked only after the loop, since a --root anywhere on the command line makes up for a
    // missing HOME.
    if (!root_given && o.root.empty()) {
        *error = "no home folder (HOME is unset); give --root DIR";
        return parse_result::error;
    }
    *out = o;
    return parse_result::ok;
}

}  // namespace desktop
