// The command lines of the window (`quarn`) and quarn-sim, one table and
// one parser: the reader it stands in for (screen size, language), where
// its data lives, and how it shows; and the choices the page offers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "inkview/host.h"

namespace frontend {

// Window pixels per panel pixel that --scale takes.
constexpr double min_scale = 0.1;
constexpr double max_scale = 8.0;
// The reader's languages that --lang takes.
inline constexpr const char* reader_languages[] = {"en", "ru"};

// Whose command line: each takes some of the options, and the screen sides
// each takes differ (quarn-sim's reach the stand-in's limits).
enum class program { window, sim };

struct command_line {
    int width = 600;
    int height = 800;
    // Window pixels per panel pixel; 0 fits the display (never above 1).
    double scale = 0;
    // The reader's global "language" value: "en" or "ru". A language the
    // game saved wins over it.
    std::string language;
    // True when --lang chose it, false when the locale did.
    bool language_given = false;
    // Folder that stands for the reader's /mnt/ext1.
    std::string root;
    // Where F12 puts its screenshots (see pictures_folder); "" for root.
    std::string pictures;
    bool flash = true;
    // How a partial update reaches the panel: by default only the pixels
    // that changed, as a reader drives them.
    ivhost::panel_model panel = ivhost::panel_model::changed;
    // One JSON line per key, update, timer and overlay on standard output.
    bool trace = false;

    // quarn-sim's: fail when drawing has not reached the panel, open no
    // font, and the script ("-": standard input).
    bool check_panel = false;
    bool no_fonts = false;
    std::string script;
    bool has_script = false;
    // --root was given (quarn-sim makes a folder of its own otherwise).
    bool root_given = false;
};

enum class parse_result { ok, help, error };

// Reads an environment variable; null when unset.
using env_lookup = std::function<const char*(const char*)>;

// Parses argv[1..] for program p over `defaults` (the window's come from
// window_defaults). On error, *error says what is wrong, naming the option
// and what it takes.
parse_result parse_options(program p, const std::vector<std::string>& args,
                           const command_line& defaults, command_line* out, std::string* error);

// The window's defaults from the environment: language_from_locale,
// default_root and pictures_folder.
command_line window_defaults(const env_lookup& env);

// "ru" when the effective message locale (LC_ALL, LC_MESSAGES, LANG, first
// one set) begins with "ru", else "en".
std::string language_from_locale(const env_lookup& env);

// $XDG_DATA_HOME/quarn, else $HOME/.local/share/quarn; "" when neither is usable.
std::string default_root(const env_lookup& env);

// The user's pictures folder as `xdg-user-dir PICTURES` finds it:
// $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR entry of user-dirs.dirs
// ($XDG_CONFIG_HOME, else ~/.config), else ~/Pictures when it exists; ""
// when none (a folder set to the home folder itself means none).
std::string pictures_folder(const env_lookup& env);

// "WxH" or a preset name within the window's sides; false when it is
// neither or out of range.
bool parse_screen(const std::string& text, int* width, int* height);

// A scale in decimal (digits, one optional point), or "fit" (0); false
// when it is neither or out of range.
bool parse_scale(const std::string& text, double* out);

// The window's --help.
std::string usage_text();
// The options part of quarn-sim's --help.
std::string sim_options_help();
// A line of quarn-sim's short usage: its options' names and values.
std::string sim_options_summary();

// What the options take, which the page offers as its choices too, as JSON:
// {"screens":[{"name","width","height","what"}...],"side":{"min","max"},
// "scale":{"min","max"},"panels":[...],"languages":[...],
// "keys":[{"pc":[...],"reader","does","held"}...]} (the PC keys' table).
std::string choices_json();

}  // namespace frontend
