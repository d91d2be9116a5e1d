// Message boxes, the dialog and the pop-up menu: drawn by the stand-in on
// the panel over the app's image, black on white so that they read well on
// a black-and-white panel, and taking every key while they are up.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "inkview/internal.h"

namespace ivhost {
namespace detail {
namespace {

// Grey values as the surface stores them, one byte a pixel.
constexpr uint8_t black = 0, white = 255;
// Stops count_items on a list that has no MENU_ITEM_END within its first 128 entries.
constexpr int max_items = 128;

int text_size() {
    // Follows the shorter side, so turning the screen keeps the size. A 600 by 800 screen gives
    // 600 / 26 = 23; sides under 312 pixels stay at 12 and sides from 1040 up stay at 40.
    return std::clamp(std::min(stand_in().w, stand_in().h) / 26, 12, 40);
}
int pad() {
    // Half the text size, so between 6 and 20. Nearly every margin and gap below is a multiple or
    // a fraction of it.
    return std::max(6, text_size() / 2);
}

inkview_font* regular() {
    return ui_font(text_size(), false);
}
inkview_font* bold() {
    return ui_font(text_size(), true);
}
int line_h(inkview_font* f) {
    // Works without a font too, so that boxes still get a shape. The result must stay above zero
    // because message_box::layout divides by it.
    return f ? std::max(1, face_line_height(f)) : text_size() + 4;
}

int width_of(inkview_font* f, const std::string& s) {
    return text_width(f, s.data(), s.size());
}

void text_at(surface& s, const rect& clip, inkview_font* f, int x, int top, uint8_t grey,
             const std::string& t) {
    // Callers give the top of the line; adding the ascent turns it into the baseline. Without a
    // font nothing is drawn.
    if (f) draw_text_line(s, clip, f, x, top + font_ascent(f), grey, t.data(), t.size());
}

// Breaks text into lines no wider than w, at spaces where it can and
// inside a word only when the word alone is too wide.
std::vector<std::string> wrap(inkview_font* f, const std::string& text, int w) {
    std::vector<std::string> out;
    size_t start = 0;
    // The test is <= so that empty text, or text ending in a newline, still gives a last empty
    // line. Once nl is text.size(), start goes one past it and the loop ends.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        std::string para = text.substr(start, nl - start);
        std::string cur;
        size_t i = 0;
        while (i < para.size()) {
            size_t sp = para.find(' ', i);
            if (sp == std::string::npos) sp = para.size();
            std::string word = para.substr(i, sp - i);
            std::string tryline = cur.empty() ? word : cur + " " + word;
            // An empty line takes the next word whatever its width, and the loop below then cuts
            // it. This also drops spaces at the start of a line, since they give empty words.
            if (cur.empty() || width_of(f, tryline) <= w) {
                cur = tryline;
            } else {
                out.push_back(cur);
                cur = word;
            }
            // A word wider than the box is cut at character boundaries.
            while (width_of(f, cur) > w && cur.size() > 1) {
                // At least one byte is cut off in each round. Bytes of the form 10xxxxxx continue
                // a UTF-8 character, so the cut steps back over them to the character's first
                // byte.
                size_t cut = cur.size() - 1;
                while (cut > 1 && (static_cast<unsigned char>(cur[cut]) & 0xC0) == 0x80) --cut;
                size_t fit = cut;
                while (fit > 1 && width_of(f, cur.substr(0, fit)) > w) {
                    --fit;
                    while (fit > 1 && (static_cast<unsigned char>(cur[fit]) & 0xC0) == 0x80) --fit;
                }
                out.push_back(cur.substr(0, fit));
                // The remainder stays the current line, so the next word can still join it.
                cur = cur.substr(fit);
            }
            i = sp + 1;
        }
        out.push_back(cur);
        // Bounds the work for very long text. The test comes after a whole paragraph, so the
        // result can be longer than 200 lines.
        if (out.size() > 200) break;
        start = nl + 1;
    }
    return out;
}

// The border grows inwards from r: for a box 100 wide and t = 3 the outlines are 100, 98 and 96
// wide. The white fill comes first, as it covers the whole of r.
void frame(surface& s, const rect& r, int t) {
    const rect all{0, 0, s.w, s.h};
    fill(s, all, r.x, r.y, r.w, r.h, white);
    for (int i = 0; i < t; ++i) outline(s, all, r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i, black);
}

// A std::string must not be built from a null pointer, so null becomes an empty string here.
std::string str(const char* s) {
    return s ? s : "";
}

// ---- message box ------------------------------------------------------------

struct message_box : overlay {
    std::string title, text;
    inkview_font* body = nullptr;  // the text's font, chosen by layout()
    overlay_kind kind() const override { return overlay_kind::message; }

    // The box and its lines for the current screen; a text too long for the
    // screen is set smaller before any of it is cut.
    rect layout(std::vector<std::string>& lines, int extra_h) {
        const int W = stand_in().w, H = stand_in().h, p = pad();
        const int bw = std::max(40, std::min(W - 2 * p, W * 5 / 6));
        const int th = line_h(bold());
        int lh = 1, max_lines = 0;
        // Goes down two at a time until the lines fit or 10 is reached. From 23 the sizes are 21,
        // 19 and so on to 11, then 9, which is raised to 10 and ends the loop. Without a font a
        // smaller size would change nothing, so it ends at once.
        for (int size = text_size();; size -= 2) {
            body = ui_font(std::max(size, 10), false);
            lines = wrap(body, text, bw - 4 * p);
            lh = line_h(body);
            // Six pads are set aside here but the box height below uses only four, so a box cut to
            // max_lines keeps a pad free above and below it on the screen. extra_h is the room a
            // dialog needs for its buttons.
            max_lines = std::max(0, (H - 6 * p - th - extra_h) / lh);
            if (int(lines.size()) <= max_lines || size <= 10 || !body) break;
        }
        // Whatever does not fit at the smallest size is dropped from the end.
        if (int(lines.size()) > max_lines) lines.resize(max_lines);
        const int bh = p * 2 + th + p + int(lines.size()) * lh + p + extra_h;
        return {(W - bw) / 2, std::max(0, (H - bh) / 2), bw, bh};
    }

    void draw_body(surface& s, const rect& r, const std::vector<std::string>& lines) {
        const int p = pad(), th = line_h(bold()), lh = line_h(body);
        frame(s, r, 3);
        // The clip leaves out the three-pixel border, so long titles and lines cannot paint over
        // it.
        const rect inner{r.x + 3, r.y + 3, r.w - 6, r.h - 6};
        int y = r.y + p;
        const int tw = width_of(bold(), title);
        // Centred, but a title too wide for that starts at the text's left margin and is clipped
        // on the right.
        text_at(s, inner, bold(), r.x + std::max(2 * p, (r.w - tw) / 2), y, black, title);
        y += th + p / 2;
        fill(s, inner, r.x + p, y, r.w - 2 * p, 2, black);
        y += p / 2 + 2;
        for (auto& l : lines) {
            text_at(s, inner, body, r.x + 2 * p, y, black, l);
            y += lh;
        }
    }

    void draw(surface& s) override {
        std::vector<std::string> lines;
        rect r = layout(lines, 0);
        draw_body(s, r, lines);
    }

    // The box as it is drawn on the current screen.
    virtual rect box() {
        std::vector<std::string> lines;
        return layout(lines, 0);
    }

    // Any pressed key closes the box. pop_overlay destroys this object, so it has to be the last
    // step.
    void key(int type, int code) override {
        if (type != EVT_KEY_PRESS) return;
        swallow(code);
        pop_overlay(this);
    }
};

// ---- dialog -----------------------------------------------------------------

struct dialog_box : message_box {
    std::string button[2];
    int buttons = 2;
    // Counted from 0, while the handler, dialog_press and dialog_selected count buttons from 1.
    int selected = 0;
    dialog_handler_proc handler = nullptr;
    overlay_kind kind() const override { return overlay_kind::dialog; }

    rect box() override {
        std::vector<std::string> lines;
        return layout(lines, line_h(regular()) + 2 * pad());
    }

    // Button i's rectangle in the box r.
    rect button_rect(const rect& r, int i) {
        const int p = pad(), lh = line_h(regular());
        const int bh = lh + p;
        int bw = 0;
        for (int k = 0; k < buttons; ++k) bw = std::max(bw, width_of(regular(), button[k]));
        bw = std::max(bw + 3 * p, 4 * p);
        const int gap = 2 * p, total = buttons * bw + (buttons - 1) * gap;
        return {r.x + (r.w - total) / 2 + i * (bw + gap), r.y + r.h - p - bh, bw, bh};
    }

    void draw(surface& s) override {
        const int p = pad();
        std::vector<std::string> lines;
        rect r = layout(lines, line_h(regular()) + 2 * p);
        draw_body(s, r, lines);
        const rect inner{r.x + 3, r.y + 3, r.w - 6, r.h - 6};
        for (int i = 0; i < buttons; ++i) {
            const rect b = button_rect(r, i);
            const int x = b.x, y = b.y, bw = b.w, bh = b.h;
            const bool on = i == selected;
            fill(s, inner, x, y, bw, bh, on ? black : white);
            outline(s, inner, x, y, bw, bh, black);
            outline(s, inner, x + 1, y + 1, bw - 2, bh - 2, black);
            const int tw = width_of(regular(), button[i]);
            text_at(s, inner, regular(), x + (bw - tw) / 2, y + p / 2, on ? white : black,
                    button[i]);
        }
    }

    void press(int n, int code, bool by_key) {
        // Copied to a local because pop_overlay destroys this object with its handler field. The
        // handler runs after the dialog has left the stack, so an overlay it opens is not affected
        // by the closing.
        dialog_handler_proc h = handler;
        if (by_key) swallow(code);
        pop_overlay(this);  // this is gone from here on
        if (h) call_app([&] { h(n); });
    }

    void key(int type, int code) override {
        if (code == KEY_CODE_LEFT || code == KEY_CODE_RIGHT) {
            // The selection stops at the ends and does not wrap. With one button the range is 0 to
            // 0, so nothing moves and no redraw is asked for.
            const int next =
                std::clamp(selected + (code == KEY_CODE_LEFT ? -1 : 1), 0, buttons - 1);
            if (next != selected) {
                selected = next;
                recompose_panel();
            }
        } else if (type == EVT_KEY_PRESS && code == KEY_CODE_OK) {
            press(selected + 1, code, true);
        } else if (type == EVT_KEY_PRESS && code == KEY_CODE_BACK) {
            // BACK closes the dialog without calling the handler.
            swallow(code);
            pop_overlay(this);
        }
    }
};

// ---- menu -------------------------------------------------------------------

bool selectable(const menu_item& m) {
    // Titles, separators and other types can be drawn but never hold the selection.
    return m.type == MENU_ITEM_COMMAND || m.type == MENU_ITEM_SUBMENU;
}

// A null list counts as empty. Drawing, moving and path_to all rely on this count, so they agree
// on which items exist.
int count_items(const menu_item* items) {
    int n = 0;
    while (items && n < max_items && items[n].type != MENU_ITEM_END) ++n;
    return n;
}

// One open list. items points into the app's own array, which must stay alive while the menu is
// open. sel is -1 when nothing in the list can be selected.
struct menu_level {
    menu_item* items;
    int count;
    int sel;
    rect box;
    // Filled by layout; row_y is measured from the top of box, not of the screen.
    std::vector<int> row_y, row_h;
};

struct menu_box : overlay {
    std::vector<menu_level> levels;
    int x = 0, y = 0;
    menu_handler_proc handler = nullptr;
    overlay_kind kind() const override { return overlay_kind::menu; }

    static int first_selectable(const menu_item* items, int count) {
        for (int i = 0; i < count; ++i)
            if (selectable(items[i])) return i;
        return -1;
    }

    void push_level(menu_item* items) {
        // The box and the row tables stay empty until the next draw runs layout.
        menu_level l{items, count_items(items), -1, {}, {}, {}};
        l.sel = first_selectable(items, l.count);
        levels.push_back(l);
    }

    // Places every level: the first at (x, y), each submenu beside the item
    // that opened it, on the screen's side where it fits.
    void layout() {
        const int W = stand_in().w, H = stand_in().h, p = pad(), lh = line_h(regular());
        const int arrow = lh / 2;
        // Goes from the first level up, because a submenu's place is worked out from its parent's
        // finished box and rows.
        for (size_t k = 0; k < levels.size(); ++k) {
            menu_level& l = levels[k];
            // Rows begin half a pad down. With a line height of 28 and a pad of 11, a title at 5
            // is 28 + 5 + 5 = 38 high, so a command after it starts at 43 and is 33 high.
            int w = 0, h = p / 2;
            l.row_y.assign(l.count, 0);
            l.row_h.assign(l.count, 0);
            for (int i = 0; i < l.count; ++i) {
                const menu_item& m = l.items[i];
                inkview_font* f = m.type == MENU_ITEM_TITLE ? bold() : regular();
                int rh = m.type == MENU_ITEM_SEPARATOR ? p : lh + p / 2;
                if (m.type == MENU_ITEM_TITLE) rh += p / 2;
                l.row_y[i] = h;
                l.row_h[i] = rh;
                h += rh;
                if (m.type != MENU_ITEM_SEPARATOR)
                    w = std::max(w, width_of(f, str(m.text)) +
                                        (m.type == MENU_ITEM_SUBMENU ? arrow + p : 0));
            }
            w = std::max(w + 4 * p, 6 * p);
            h += p / 2;
            w = std::min(w, W);
            h = std::min(h, H);
            // The position asked for is only a wish: the clamp below moves the box so that it
            // stays on the screen.
            int bx = x, by = y;
            if (k > 0) {
                const menu_level& parent = levels[k - 1];
                // The parent's sel is the item that opened this level. Taking off half a pad
                // cancels the submenu's own top margin, so its first row lines up with that item.
                const int ps = std::max(parent.sel, 0);
                by = parent.box.y + (ps < parent.count ? parent.row_y[ps] : 0) - p / 2;
                bx = parent.box.x + parent.box.w - p;
                // The submenu overlaps its parent by one pad on either side. On a screen 600 wide,
                // a parent at 350 and 200 wide puts it at 539; if it is 150 wide it would end at
                // 689, so it goes to 350 - 150 + 11 = 211.
                if (bx + w > W) bx = parent.box.x - w + p;
            }
            bx = std::clamp(bx, 0, std::max(0, W - w));
            by = std::clamp(by, 0, std::max(0, H - h));
            l.box = {bx, by, w, h};
        }
    }

    void draw(surface& s) override {
        // Done again at each draw, since the levels, the selections and the screen size may have
        // changed since the last one.
        layout();
        const int p = pad(), lh = line_h(regular());
        // Drawn in opening order, so a submenu covers the part of its parent that it overlaps.
        for (auto& l : levels) {
            const rect& r = l.box;
            frame(s, r, 2);
            const rect inner{r.x + 2, r.y + 2, r.w - 4, r.h - 4};
            for (int i = 0; i < l.count; ++i) {
                const menu_item& m = l.items[i];
                const int ry = r.y + l.row_y[i], rh = l.row_h[i];
                if (m.type == MENU_ITEM_SEPARATOR) {
                    fill(s, inner, r.x + p, ry + rh / 2, r.w - 2 * p, 1, black);
                    continue;
                }
                const bool on = i == l.sel;
                if (on) fill(s, inner, r.x + 3, ry, r.w - 6, rh, black);
                const uint8_t ink = on ? white : black;
                const std::string t = str(m.text);
                if (m.type == MENU_ITEM_TITLE) {
                    const int tw = width_of(bold(), t);
                    text_at(s, inner, bold(), r.x + (r.w - tw) / 2, ry + p / 4, ink, t);
                    fill(s, inner, r.x + p, ry + rh - p / 4 - 1, r.w - 2 * p, 2, black);
                } else {
                    text_at(s, inner, regular(), r.x + 2 * p, ry + p / 4, ink, t);
                }
                if (m.type == MENU_ITEM_SUBMENU) {
                    // A small right-pointing triangle.
                    const int a = lh / 4, cx = r.x + r.w - 2 * p, cy = ry + rh / 2;
                    for (int d = 0; d <= a; ++d)
                        fill(s, inner, cx - a + d, cy - (a - d), 1, 2 * (a - d) + 1, ink);
                }
            }
        }
    }

    void move(int dir) {
        menu_level& l = levels.back();
        if (l.sel < 0) return;
        // Skips what cannot be selected and wraps at both ends. The added count keeps the
        // remainder from being negative: from item 0 of 4 upwards, -1 becomes 3. The last step
        // comes back to the selection itself, so a lone selectable item causes no redraw.
        for (int step = 1; step <= l.count; ++step) {
            const int i = ((l.sel + dir * step) % l.count + l.count) % l.count;
            if (selectable(l.items[i])) {
                if (i != l.sel) {
                    l.sel = i;
                    recompose_panel();
                }
                return;
            }
        }
    }

    // Opens the selected item's submenu and tells whether it did. Depth is limited to
    // max_menu_depth levels, and a submenu with nothing to select is refused.
    bool enter() {
        menu_level& l = levels.back();
        if (l.sel < 0) return false;
        menu_item& m = l.items[l.sel];
        if (m.type != MENU_ITEM_SUBMENU || !m.submenu || levels.size() >= size_t(max_menu_depth))
            return false;
        if (first_selectable(m.submenu, count_items(m.submenu)) < 0) return false;
        // Adding to levels may move its elements, so l must not be used after this. m stays valid
        // because it refers to the app's array.
        push_level(m.submenu);
        recompose_panel();
        return true;
    }

    // Needs a selection, as sel is used as an index unchecked; both callers make sure of it. The
    // id and the handler are copied out before pop_overlay destroys the menu, and the handler runs
    // with the menu already closed.
    void choose(int code, bool by_key) {
        menu_level& l = levels.back();
        const int id = l.items[l.sel].id;
        menu_handler_proc h = handler;
        if (by_key) swallow(code);
        pop_overlay(this);  // this is gone from here on
        if (h) call_app([&] { h(id); });
    }

    void back(int code) {
        // Closing a submenu uncovers its parent with the selection as it was. Only on the first
        // level does this close the whole menu, without calling the handler.
        if (levels.size() > 1) {
            levels.pop_back();
            recompose_panel();
        } else {
            swallow(code);
            pop_overlay(this);
        }
    }

    void key(int type, int code) override {
        const bool press = type == EVT_KEY_PRESS;
        switch (code) {
            case KEY_CODE_UP:
                move(-1);
                break;
            case KEY_CODE_DOWN:
                move(1);
                break;
            case KEY_CODE_RIGHT:
                // RIGHT only opens submenus; on a command enter refuses and nothing happens.
                if (press) enter();
                break;
            case KEY_CODE_OK:
                if (press && levels.back().sel >= 0) {
                    const menu_item& m = levels.back().items[levels.back().sel];
                    if (m.type == MENU_ITEM_COMMAND)
                        choose(code, true);
                    else
                        enter();
                }
                break;
            case KEY_CODE_LEFT:
            case KEY_CODE_BACK:
                if (press) back(code);
                break;
            default:
                break;
        }
    }

    // The level (1 the first) and selectable item at (px, py): the deepest
    // level first, as it is drawn over the others; level 0 outside them all.
    void spot_at(int px, int py, int* level, int* item) {
        layout();
        *level = 0;
        *item = -1;
        for (size_t k = levels.size(); k-- > 0;) {
            const menu_level& l = levels[k];
            const rect& r = l.box;
            if (px < r.x || px >= r.x + r.w || py < r.y || py >= r.y + r.h) continue;
            *level = int(k) + 1;
            for (int i = 0; i < l.count; ++i)
                if (selectable(l.items[i]) && py >= r.y + l.row_y[i] &&
                    py < r.y + l.row_y[i] + l.row_h[i])
                    *item = i;
            return;
        }
    }

    void tap(int px, int py) {
        int level = 0, item = -1;
        spot_at(px, py, &level, &item);
        if (level == 0) {
            pop_overlay(this);
            return;
        }
        if (item < 0) return;
        while (int(levels.size()) > level) levels.pop_back();
        menu_level& l = levels.back();
        l.sel = item;
        if (l.items[item].type == MENU_ITEM_COMMAND) {
            choose(0, false);
            return;
        }
        if (!enter()) recompose_panel();
    }

    // The items to select, level by level, to reach the command `id`.
    static bool path_to(menu_item* items, int id, std::vector<int>& path, int depth) {
        // The depth limit matches the one in enter, so a path found here can be walked there. It
        // also ends the search in a submenu that leads back to itself.
        if (!items || depth >= max_menu_depth) return false;
        const int n = count_items(items);
        for (int i = 0; i < n; ++i) {
            const menu_item& m = items[i];
            // The index is added before the item is tried and taken off if it leads nowhere, so
            // path is unchanged after a failure. A command that is second in the submenu of the
            // fourth item gives 3, 1. Of several commands with the same id, the first met wins.
            path.push_back(i);
            if (m.type == MENU_ITEM_COMMAND && m.id == id) return true;
            if (m.type == MENU_ITEM_SUBMENU && path_to(m.submenu, id, path, depth + 1)) return true;
            path.pop_back();
        }
        return false;
    }
};

// The cast relies on k being the kind that T itself reports. The match is exact, so a dialog is
// not found as a message box although it derives from one.
template <class T>
T* top_as(overlay_kind k) {
    overlay* o = top();
    return o && o->kind() == k ? static_cast<T*>(o) : nullptr;
}

}  // namespace

// Takes ownership and puts the overlay on top, with a sequence number higher than the ones before
// it.
void push_overlay(std::unique_ptr<overlay> o) {
    state& s = stand_in();
    o->seq = ++s.seq;
    s.overlays.push_back(std::move(o));
    recompose_panel();
}

// Compares addresses only, so a pointer that is no longer on the stack does nothing. Erasing
// destroys the overlay, wherever it stands, and the panel is marked stale only afterwards so that
// it is put together without it.
void pop_overlay(overlay* o) {
    auto& v = stand_in().overlays;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() == o) {
            v.erase(it);
            recompose_panel();
            return;
        }
    }
}

void clear_overlays() {
    state& s = stand_in();
    if (s.overlays.empty()) return;
    s.overlays.clear();
    // An empty base means that no screen size has been set yet, so there is no panel to mark.
    if (!s.base.empty()) recompose_panel();
}

overlay* top() {
    auto& v = stand_in().overlays;
    return v.empty() ? nullptr : v.back().get();
}

}  // namespace detail

using namespace detail;

overlay_kind top_overlay() {
    overlay* o = top();
    return o ? o->kind() : overlay_kind::none;
}

// The whole path is looked up before anything changes, so an unknown id returns false and leaves
// the menu as it was.
bool menu_choose(int id) {
    auto* m = top_as<menu_box>(overlay_kind::menu);
    if (!m) return false;
    std::vector<int> path;
    if (!menu_box::path_to(m->levels.front().items, id, path, 0)) return false;
    // Walk as a player would: back to the top, then down the path.
    while (m->levels.size() > 1) m->back(KEY_CODE_LEFT);
    // Each enter succeeds, since path_to applied the same limits and the command at the end makes
    // every submenu on the way selectable. choose comes in the last round and destroys m; after it
    // the loop looks only at path.
    for (size_t k = 0; k < path.size(); ++k) {
        m->levels.back().sel = path[k];
        if (k + 1 < path.size())
            m->enter();
        else
            m->choose(0, false);
    }
    return true;
}

// Closes the menu at any depth, without calling the handler.
bool menu_cancel() {
    auto* m = top_as<menu_box>(overlay_kind::menu);
    if (!m) return false;
    pop_overlay(m);
    return true;
}

// Gives -1 when no menu is on top or nothing is selected; the id may be that of a submenu item.
int menu_selected_id() {
    auto* m = top_as<menu_box>(overlay_kind::menu);
    if (!m || m->levels.back().sel < 0) return -1;
    return m->levels.back().items[m->levels.back().sel].id;
}

int menu_depth() {
    auto* m = top_as<menu_box>(overlay_kind::menu);
    return m ? int(m->levels.size()) : 0;
}

bool dialog_press(int button) {
    auto* d = top_as<dialog_box>(overlay_kind::dialog);
    if (!d || button < 1 || button > d->buttons) return false;
    // Takes the same path as the OK key but without swallow, as no key was pressed.
    d->press(button, 0, false);
    return true;
}

bool dialog_cancel() {
    auto* d = top_as<dialog_box>(overlay_kind::dialog);
    if (!d) return false;
    pop_overlay(d);
    return true;
}

// Counts from 1, so 0 can mean that no dialog is on top.
int dialog_selected() {
    auto* d = top_as<dialog_box>(overlay_kind::dialog);
    return d ? d->selected + 1 : 0;
}

overlay_spot overlay_at(int x, int y) {
    overlay_spot spot;
    overlay* o = top();
    if (!o) return spot;
    spot.kind = o->kind();
    if (auto* m = top_as<menu_box>(overlay_kind::menu)) {
        m->spot_at(x, y, &spot.level, &spot.item);
        spot.inside = spot.level > 0;
        return spot;
    }
    auto* b = static_cast<message_box*>(o);
    const rect r = b->box();
    spot.inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    if (auto* d = top_as<dialog_box>(overlay_kind::dialog)) {
        for (int i = 0; i < d->buttons && spot.inside; ++i) {
            const rect k = d->button_rect(r, i);
            if (x >= k.x && x < k.x + k.w && y >= k.y && y < k.y + k.h) spot.item = i + 1;
        }
    }
    return spot;
}

bool overlay_tap(int x, int y) {
    overlay* o = top();
    if (!o) return false;
    if (auto* m = top_as<menu_box>(overlay_kind::menu)) {
        m->tap(x, y);
    } else if (auto* d = top_as<dialog_box>(overlay_kind::dialog)) {
        // A question is not answered by a tap beside it.
        const overlay_spot spot = overlay_at(x, y);
        if (spot.inside) d->press(spot.item > 0 ? spot.item : d->selected + 1, 0, false);
    } else {
        pop_overlay(o);
    }
    return true;
}

void show_notice(const std::string& title, const std::string& text) {
    auto m = std::make_unique<message_box>();
    m->title = title;
    m->text = text;
    push_overlay(std::move(m));
}

bool message_dismiss() {
    auto* m = top_as<message_box>(overlay_kind::message);
    if (!m) return false;
    pop_overlay(m);
    return true;
}

}  // namespace ivhost

using namespace ivhost;
using namespace ivhost::detail;

extern "C" {

void Message(int icon, const char* title, const char* text, int timeout_ms) {
    state& s = stand_in();
    // The observer is told first, while the overlay that was on top before is still there.
    if (s.obs) s.obs->on_message(icon, str(title), str(text), timeout_ms);
    auto m = std::make_unique<message_box>();
    m->title = str(title);
    m->text = str(text);
    // Without a positive timeout the deadline keeps its default.
    if (timeout_ms > 0) m->deadline = s.now + timeout_ms;
    push_overlay(std::move(m));
}

void Dialog(int icon, const char* title, const char* text, const char* button1, const char* button2,
            dialog_handler_proc handler) {
    state& s = stand_in();
    if (s.obs) s.obs->on_dialog(icon, str(title), str(text), str(button1), str(button2));
    auto d = std::make_unique<dialog_box>();
    d->title = str(title);
    d->text = str(text);
    d->button[0] = str(button1);
    d->button[1] = str(button2);
    // A null or empty second label gives a dialog with one button.
    d->buttons = (button2 && *button2) ? 2 : 1;
    d->handler = handler;
    push_overlay(std::move(d));
}

void OpenMenu(menu_item* items, int initial_id, int x, int y, menu_handler_proc handler) {
    state& s = stand_in();
    if (s.obs) s.obs->on_menu(items, initial_id, x, y);
    // The observer has already heard of the call, but a null or empty list opens nothing and the
    // handler is not called.
    if (!items || count_items(items) == 0) return;
    auto m = std::make_unique<menu_box>();
    m->x = x;
    m->y = y;
    m->handler = handler;
    m->push_level(items);
    menu_level& l = m->levels.front();
    // Only the first level is searched, and the last match wins. Without a match the first
    // selectable item, set by push_level, stays selected.
    for (int i = 0; i < l.count; ++i)
        if (selectable(l.items[i]) && l.items[i].id == initial_id) l.sel = i;
    push_overlay(std::move(m));
}

}  // extern "C"
