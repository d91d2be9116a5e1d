#include "event_lines.h"

#include "json_writer.h"

namespace event_lines {

namespace {

using ivhost::max_menu_depth;
// Bounds the walk over one level, so an array whose MENU_ITEM_END is missing yields at most 128
// entries.
constexpr int max_menu_items = 128;

void menu_level(std::string& o, const menu_item* items, int depth) {
    o += '[';
    for (int i = 0;
         items && depth < max_menu_depth && i < max_menu_items && items[i].type != MENU_ITEM_END;
         ++i) {
        const menu_item& m = items[i];
        json::separate(o);
        o += '{';
        json::field(o, "type", m.type);
        json::field(o, "id", m.id);
        json::text_field(o, "text", m.type == MENU_ITEM_SEPARATOR ? nullptr : m.text);
        if (m.type == MENU_ITEM_SUBMENU) {
            json::name(o, "submenu");
            menu_level(o, m.submenu, depth + 1);
        }
        o += '}';
    }
    o += ']';
}

}  // namespace

void menu_items(std::string& out, const menu_item* items) {
    menu_level(out, items, 0);
}

namespace {

// A message's or a dialog's start: its box, title and text.
std::string box(const char* event, int icon, const std::string& title, const std::string& text) {
    std::string o;
    json::text_field(o, "event", event);
    json::field(o, "icon", icon);
    json::text_field(o, "title", title);
    json::text_field(o, "text", text);
    return o;
}

}  // namespace

std::string message(int icon, const std::string& title, const std::string& text, int timeout_ms) {
    std::string o = box("message", icon, title, text);
    json::field(o, "timeout", timeout_ms);
    return o;
}

std::string dialog(int icon, const std::string& title, const std::string& text,
                   const std::string& button1, const std::string& button2) {
    std::string o = box("dialog", icon, title, text);
    json::name(o, "buttons");
    o += '[';
    json::string(o, button1);
    json::separate(o);
    json::string(o, button2);
    o += ']';
    return o;
}

std::string menu(const menu_item* items, int initial_id, int x, int y) {
    std::string o;
    json::text_field(o, "event", "menu");
    json::field(o, "x", x);
    json::field(o, "y", y);
    json::field(o, "initial", initial_id);
    json::name(o, "items");
    menu_items(o, items);
    return o;
}

std::string update(const ivhost::update_record& u) {
    std::string o;
    json::text_field(o, "event", "update");
    json::text_field(o, "mode", ivhost::update_mode_name(u.mode));
    json::field(o, "x", u.x);
    json::field(o, "y", u.y);
    json::field(o, "w", u.w);
    json::field(o, "h", u.h);
    return o;
}

std::string timer_set(const std::string& name, int ms) {
    std::string o;
    json::text_field(o, "event", "timer");
    json::text_field(o, "op", "set");
    json::text_field(o, "name", name);
    json::field(o, "ms", ms);
    return o;
}

std::string timer_clear(const std::string& name) {
    std::string o;
    json::text_field(o, "event", "timer");
    json::text_field(o, "op", "clear");
    json::text_field(o, "name", name);
    return o;
}

std::string close() {
    std::string o;
    json::text_field(o, "event", "close");
    return o;
}

std::string key(int type, int code) {
    const char* op = type == EVT_KEY_PRESS     ? "press"
                     : type == EVT_KEY_RELEASE ? "release"
                                               : "repeat";
    std::string o;
    json::text_field(o, "event", "key");
    json::text_field(o, "op", op);
    json::field(o, "code", code);
    return o;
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
