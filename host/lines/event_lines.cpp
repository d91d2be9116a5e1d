/*
 * Builds the JSON text of the app's events. A free function for each event returns that event's
 * fields as a string, passing text that comes from the app through json_string, and the writer's
 * overrides hand the result to emit_line, which a derived class supplies. Nothing is kept between
 * calls, so events may come in any order.
 */
#include "event_lines.h"

#include "inkview/utf8.h"

namespace event_lines {

namespace {

using ivhost::max_menu_depth;
// Bounds the walk over one level, so an array whose MENU_ITEM_END is missing yields at most 128
// entries.
constexpr int max_menu_items = 128;

// Calls itself for each submenu. Null items, or a depth that has reached max_menu_depth, give an
// empty array, so a submenu that points back at its own menu still ends.
void menu_level(std::string& o, const menu_item* items, int depth) {
    o += '[';
    for (int i = 0;
         items && depth < max_menu_depth && i < max_menu_items && items[i].type != MENU_ITEM_END;
         ++i) {
        const menu_item& m = items[i];
        if (i) o += ',';
        o += "{\"type\":" + std::to_string(m.type) + ",\"id\":" + std::to_string(m.id) +
             ",\"text\":";
        // A separator's text is written as null whatever its text field holds.
        json_string(o, m.type == MENU_ITEM_SEPARATOR ? nullptr : m.text);
        if (m.type == MENU_ITEM_SUBMENU) {
            o += ",\"submenu\":";
            menu_level(o, m.submenu, depth + 1);
        }
        o += '}';
    }
    o += ']';
}

}  // namespace

void json_string(std::string& out, const char* s) {
    if (!s) {
        out += "null";
        return;
    }
    // The explicit std::string picks the other overload; passing s itself would call this function
    // again without end.
    json_string(out, std::string(s));
}

// Takes one code point at a time: utf8_next moves i on, so the bytes from at up to i are the ones
// just read.
void json_string(std::string& out, const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const auto* u = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        const uint32_t cp = ivhost::utf8_next(u, s.size(), &i);
        // A U+FFFD really present in the text takes three bytes, so i - at is 3 and it is copied
        // below; only a malformed byte moves i by one.
        if (cp == ivhost::replacement_char && i - at == 1) {
            out += "\\ufffd";
        } else if (cp == '"') {
            out += "\\\"";
        } else if (cp == '\\') {
            out += "\\\\";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20) {
            out += "\\u00";
            out += hex[cp >> 4];
            out += hex[cp & 15];
        } else {
            // The original bytes are copied, not encoded again from cp; a two-byte letter goes out
            // as the same two bytes.
            out.append(s, at, i - at);
        }
    }
    out += '"';
}

void menu_items(std::string& out, const menu_item* items) {
    menu_level(out, items, 0);
}

std::string message(int icon, const std::string& title, const std::string& text, int timeout_ms) {
    std::string o = "\"event\":\"message\",\"icon\":" + std::to_string(icon) + ",\"title\":";
    json_string(o, title);
    o += ",\"text\":";
    json_string(o, text);
    o += ",\"timeout\":" + std::to_string(timeout_ms);
    return o;
}

// The buttons array has two entries in every case; an empty button text is written as "", not left
// out.
std::string dialog(int icon, const std::string& title, const std::string& text,
                   const std::string& button1, const std::string& button2) {
    std::string o = "\"event\":\"dialog\",\"icon\":" + std::to_string(icon) + ",\"title\":";
    json_string(o, title);
    o += ",\"text\":";
    json_string(o, text);
    o += ",\"buttons\":[";
    json_string(o, button1);
    o += ',';
    json_string(o, button2);
    o += ']';
    return o;
}

std::string menu(const menu_item* items, int initial_id, int x, int y) {
    std::string o = "\"event\":\"menu\",\"x\":" + std::to_string(x) +
                    ",\"y\":" + std::to_string(y) + ",\"initial\":" + std::to_string(initial_id) +
                    ",\"items\":";
    menu_items(o, items);
    return o;
}

// The mode name goes in unescaped, so update_mode_name must return text that JSON can hold as it
// is.
std::string update(const ivhost::update_record& u) {
    return "\"event\":\"update\",\"mode\":\"" + std::string(ivhost::update_mode_name(u.mode)) +
           "\",\"x\":" + std::to_string(u.x) + ",\"y\":" + std::to_string(u.y) +
           ",\"w\":" + std::to_string(u.w) + ",\"h\":" + std::to_string(u.h);
}

std::string timer_set(const std::string& name, int ms) {
    std::string o = "\"event\":\"timer\",\"op\":\"set\",\"name\":";
    json_string(o, name);
    o += ",\"ms\":" + std::to_string(ms);
    return o;
}

std::string timer_clear(const std::string& name) {
    std::string o = "\"event\":\"timer\",\"op\":\"clear\",\"name\":";
    json_string(o, name);
    return o;
}

std::string close() {
    return "\"event\":\"close\"";
}

// Any type other than press and release is reported as "repeat".
std::string key(int type, int code) {
    const char* op = type == EVT_KEY_PRESS     ? "press"
                     : type == EVT_KEY_RELEASE ? "release"
                                               : "repeat";
    return "\"event\":\"key\",\"op\":\"" + std::string(op) + "\",\"code\":" + std::to_string(code);
}

void writer::on_message(int icon, const std::string& title, const std::string& text,
                        int timeout_ms) {
    emit_line(message(icon, title, text, timeout_ms));
}
void writer::on_dialog(int icon, const std::string& title, const std::string& text,
                       const std::string& button1, const std::string& button2) {
    emit_line(dialog(icon, title, text, button1, button2));
}
void writer::on_menu(const menu_item* items, int initial_id, int x, int y) {
    emit_line(menu(items, initial_id, x, y));
}
void writer::on_update(const ivhost::update_record& u) {
    emit_line(update(u));
}
void writer::on_timer_set(const std::string& name, int ms) {
    emit_line(timer_set(name, ms));
}
void writer::on_timer_clear(const std::string& name) {
    emit_line(timer_clear(name));
}
void writer::on_close() {
    emit_line(close());
}

}  // namespace event_lines
