// Pointer play (a touch, a mouse) on the game's panel, for the window and
// the page: the reader itself has keys only, so this works the game's own
// operations and redraws from outside the app, never anything the reader's
// build carries.
#pragma once

#include <cstdint>

#include "inkview/host.h"

namespace frontend {

// What a pointer at a point of the game's screen (no overlay up) touches.
struct pointer_target {
    enum kind_t { none, cell, button } kind = none;
    int x = -1, y = -1;  // the cell; for a button, x is its index (BAR_MENU ...)
    bool operator==(const pointer_target& o) const {
        return kind == o.kind && x == o.x && y == o.y;
    }
    bool operator!=(const pointer_target& o) const { return !(*this == o); }
};

// (x, y) in panel pixels as the panel is shown now; none while the key test
// screen is on.
pointer_target pointer_target_at(int x, int y);

// App code (ivhost::call_as_app): the cursor onto a cell as the game's own
// cursor step draws it, leaving the button bar first if it has the focus.
void pointer_cursor_to(int x, int y);
// App code: what OK does at the cursor (open; on an open number, its
// neighbours), what a long OK does (mark), and what OK does on a bar button.
void pointer_open();
void pointer_mark();
void pointer_press_button(int button);

// One press of the pointer, from down to up: what it was on, and when a held
// primary press becomes a long one (stand-in ms).
struct pointer_press {
    enum on_t { nothing, overlay, cell, button } on = nothing;
    bool held = false;
    pointer_target target;
    ivhost::overlay_spot spot;
    int64_t long_due = -1;  // -1: no long press to come
};

}  // namespace frontend
