#include "x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler previous_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void desktop::install_x_error_handler() {
    const XErrorHandler old = XSetErrorHandler(on_x_error);
    if (old != on_x_error) previous_handler = old;
}
