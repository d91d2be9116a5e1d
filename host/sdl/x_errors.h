#pragma once

namespace desktop {

// SDL wakes its own wait for events by sending an event to the window over a
// second X connection. When the window is gone by the time the X server
// reads that request (seen at quit on a busy machine), the server answers
// BadWindow, and Xlib's default handler, which SDL hands every error on to,
// ends the program with status 1. That event is only a wake-up: its error
// is let go. Every other error still goes to the handler before, Xlib's.
// Call it before SDL_Init, so that SDL keeps it as the handler it puts back
// when it closes its connections.
void install_x_error_handler();

}  // namespace desktop
