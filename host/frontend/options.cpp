#include "options.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "help_text.h"
#include "key_repeat.h"
#include "pc_keys.h"
#include "printable.h"
#include "screens/reader_screens.h"

namespace frontend {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool parse_screen(const std::string& text, int* width, int* height) {
    return reader_screens::parse_screen(text, reader_screens::player_sides, width, height);
}

bool parse_scale(const std::string& s, double* out) {
    if (s == "fit") {
        *out = 0;
        return true;
    }
    // Decimal only: strtod alone would take hexadecimal, exponents, blanks.
    size_t digits = 0, points = 0;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1 || s.size() > 32) return false;
    const double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v) || v < min_scale || v > max_scale) return false;
    *out = v;
    return true;
}

namespace {

enum class opt { help, screen, scale, lang, root, no_flash, panel, trace, check_panel, no_fonts };
constexpr unsigned for_window = 1, for_sim = 2;

// The one table of both command lines. help: what the option does, for
// both unless help_sim says it otherwise for quarn-sim.
struct option_row {
    opt id;
    const char* name;
    const char* value;  // what it takes, for the help; null: a flag
    unsigned programs;
    const char* help;
    const char* help_sim;
};
constexpr option_row option_rows[] = {
    {opt::root, "--root", "DIR", for_window | for_sim,
     "the folder that stands for the reader's /mnt/ext1, where the settings live "
     "(DIR/system/config/quarn.cfg); by default ~/.local/share/quarn ($XDG_DATA_HOME/quarn)",
     "the folder that stands for the reader's /mnt/ext1, where the settings live "
     "(DIR/system/config/quarn.cfg); by default a fresh temporary folder, removed at the end"},
    {opt::screen, "--screen", "WxH|NAME", for_window | for_sim, nullptr, nullptr},
    {opt::scale, "--scale", "S|fit", for_window, nullptr, nullptr},
    {opt::lang, "--lang", "en|ru", for_window,
     "the reader's language; by default from the locale. Only for a game with no language "
     "saved yet: once the game has saved one (it does at every exit), that one wins; switch it "
     "in the game's menu",
     nullptr},
    {opt::no_flash, "--no-flash", nullptr, for_window, "full refreshes do not flash black",
     nullptr},
    {opt::panel, "--panel", "changed|strict|image", for_window | for_sim, nullptr, nullptr},
    {opt::trace, "--trace", nullptr, for_window,
     "print key, update, timer and overlay events as JSON lines", nullptr},
    {opt::check_panel, "--check-panel", nullptr, for_sim,
     "after every command, fail (exit 3) when something drawn has not reached the panel", nullptr},
    {opt::no_fonts, "--no-fonts", nullptr, for_sim, "no font opens, so no text is drawn", nullptr},
    {opt::help, "--help", nullptr, for_window | for_sim, "this text", nullptr},
};

unsigned mask(program p) {
    return p == program::window ? for_window : for_sim;
}

reader_screens::side_range sides(program p) {
    return p == program::window ? reader_screens::player_sides : reader_screens::sim_sides;
}

// What each panel model does, said once for both helps.
std::string panel_help() {
    static const struct {
        ivhost::panel_model model;
        const char* what;
    } what[] = {
        {ivhost::panel_model::changed,
         "only the pixels that changed, as a reader's e-ink controller drives them (the "
         "default)"},
        {ivhost::panel_model::strict,
         "every pixel of the rectangle, greys of a fast update as black or white"},
        {ivhost::panel_model::image, "the app's image as pushed, without the panel's ghosts"},
    };
    std::string s = "how a partial update reaches the panel:";
    for (const auto& w : what)
        s += std::string(" ") + ivhost::panel_model_name(w.model) + ": " + w.what + ";";
    s.back() = '.';
    return s;
}

std::string scale_range() {
    char range[48];
    std::snprintf(range, sizeof range, "%g to %g", min_scale, max_scale);
    return range;
}

std::string sides_range(program p) {
    return std::to_string(sides(p).min) + " to " + std::to_string(sides(p).max);
}

std::string row_help(const option_row& r, program p) {
    switch (r.id) {
        case opt::screen:
            return "the reader's screen, WxH (" + sides_range(p) +
                   " each) or a name, 600x800 by default; names:";
        case opt::scale:
            return "window pixels per panel pixel (" + scale_range() +
                   "); by default the window fits the display";
        case opt::panel:
            return panel_help();
        default:
            return p == program::sim && r.help_sim ? r.help_sim : r.help;
    }
}

// The options of program p, one after another as its --help lists them.
std::string options_help(program p) {
    constexpr size_t column = 23;
    std::string s;
    for (const option_row& r : option_rows) {
        if (!(r.programs & mask(p))) continue;
        std::string call = std::string("  ") + r.name + (r.value ? std::string(" ") + r.value : "");
        if (call.size() + 1 > column)
            call += "\n" + std::string(column, ' ');
        else
            call += std::string(column - call.size(), ' ');
        s += wrapped(call, row_help(r, p), column);
        if (r.id == opt::screen) s += reader_screens::preset_lines(int(column));
    }
    return s;
}

}  // namespace

std::string usage_text() {
    std::string s =
        "Usage: quarn [OPTIONS]\n"
        "Minesweeper for e-ink readers, played in a window that shows what the\n"
        "reader's e-ink panel would show.\n"
        "\n"
        "Options:\n";
    s += options_help(program::window);
    s += "\n"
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

std::string sim_options_help() {
    return options_help(program::sim);
}

std::string sim_options_summary() {
    std::string s;
    for (const option_row& r : option_rows) {
        if (!(r.programs & for_sim) || r.id == opt::help) continue;
        s += std::string(s.empty() ? "" : " ") + "[" + r.name +
             (r.value ? std::string(" ") + r.value : "") + "]";
    }
    return s;
}

parse_result parse_options(program p, const std::vector<std::string>& args,
                           const command_line& defaults, command_line* out, std::string* error) {
    command_line o = defaults;

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool has_value = false;
        size_t eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        const option_row* row = nullptr;
        for (const option_row& r : option_rows)
            if ((r.programs & mask(p)) && name == r.name) row = &r;
        if (!row && name == "-h")
            for (const option_row& r : option_rows)
                if (r.id == opt::help) row = &r;
        if (!row) {
            // quarn-sim's one word that is no option: its script.
            if (p == program::sim && (args[i] == "-" || args[i].empty() || args[i][0] != '-')) {
                if (o.has_script) {
                    *error = "more than one script";
                    return parse_result::error;
                }
                o.script = args[i];
                o.has_script = true;
                continue;
            }
            *error = "unknown option '" + ivhost::printable(args[i]) + "'";
            return parse_result::error;
        }
        if (!row->value && has_value) {
            *error = ivhost::printable(name) + " takes no value";
            return parse_result::error;
        }
        if (row->value && !has_value) {
            if (i + 1 >= args.size()) {
                *error = ivhost::printable(name) + " needs a value";
                return parse_result::error;
            }
            value = args[++i];
        }
        const std::string shown = "'" + ivhost::printable(value) + "'";
        switch (row->id) {
            case opt::help:
                *out = o;
                return parse_result::help;
            case opt::screen:
                if (!reader_screens::parse_screen(value, sides(p), &o.width, &o.height)) {
                    *error = "--screen: " + shown + " is not WxH (" + sides_range(p) +
                             " each) nor a screen name (" + reader_screens::preset_names() + ")";
                    return parse_result::error;
                }
                break;
            case opt::scale:
                if (!parse_scale(value, &o.scale)) {
                    *error = "--scale: " + shown + " is not a number from " + scale_range() +
                             ", nor 'fit'";
                    return parse_result::error;
                }
                break;
            case opt::lang: {
                std::string l = lower(value);
                bool known = false;
                for (const char* r : reader_languages) known = known || l == r;
                if (!known) {
                    *error = "--lang: " + shown + " is neither en nor ru";
                    return parse_result::error;
                }
                o.language = l;
                o.language_given = true;
                break;
            }
            case opt::root:
                if (value.empty()) {
                    *error = "--root needs a folder";
                    return parse_result::error;
                }
                o.root = value;
                o.root_given = true;
                break;
            case opt::no_flash:
                o.flash = false;
                break;
            case opt::panel:
                if (!ivhost::parse_panel_model(value, &o.panel)) {
                    *error =
                        "--panel: " + shown + " is not one of " + ivhost::panel_model_names(", ");
                    return parse_result::error;
                }
                break;
            case opt::trace:
                o.trace = true;
                break;
            case opt::check_panel:
                o.check_panel = true;
                break;
            case opt::no_fonts:
                o.no_fonts = true;
                break;
        }
    }
    if (p == program::sim && !o.has_script) {
        *error = "no script";
        return parse_result::error;
    }
    if (p == program::window && !o.root_given && o.root.empty()) {
        *error = "no home folder (HOME is unset); give --root DIR";
        return parse_result::error;
    }
    *out = o;
    return parse_result::ok;
}

}  // namespace frontend
