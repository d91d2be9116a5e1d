// The JSON lines in which the front ends report what the app does: one
// writer, so quarn-sim's output and the window's --trace read the same.
#pragma once

#include <string>

#include "inkview/host.h"

namespace event_lines {

// A menu as a JSON array; submenus nest, as deep as a reader's menu can go.
void menu_items(std::string& out, const menu_item* items);

// Each gives the fields of one line without the braces, starting with
// "event":..., so a front end may add its own fields before closing it.
std::string message(int icon, const std::string& title, const std::string& text, int timeout_ms);
std::string dialog(int icon, const std::string& title, const std::string& text,
                   const std::string& button1, const std::string& button2);
std::string menu(const menu_item* items, int initial_id, int x, int y);
std::string update(const ivhost::update_record& u);
std::string timer_set(const std::string& name, int ms);
std::string timer_clear(const std::string& name);
std::string close();
// A key the front end sends (25, 26, 28); only the window traces these.
std::string key(int type, int code);

// The stand-in's observer written as lines: a front end says where each
// line goes and may add to any event by overriding it and calling this one.
class writer : public ivhost::observer {
  public:
    void on_message(int icon, const std::string& title, const std::string& text,
                    int timeout_ms) override;
    void on_dialog(int icon, const std::string& title, const std::string& text,
                   const std::string& button1, const std::string& button2) override;
    void on_menu(const menu_item* items, int initial_id, int x, int y) override;
    void on_update(const ivhost::update_record& u) override;
    void on_timer_set(const std::string& name, int ms) override;
    void on_timer_clear(const std::string& name) override;
    void on_close() override;

  protected:
    // One line's fields, as the functions above give them.
    virtual void emit_line(const std::string& fields) = 0;
};

}  // namespace event_lines
