// What the options take, as the page offers its choices.
#include "json_writer.h"
#include "options.h"
#include "pc_keys.h"
#include "screens/reader_screens.h"

namespace frontend {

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
    o += ']';
    json::name(o, "keys");
    return o + frontend::keys_json() + "}";
}

}  // namespace frontend
