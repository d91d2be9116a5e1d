// Looks at what the window test produced: the panel PNGs that quarn's F12
// writes, and the window itself on the X display.
//
//   desktop_probe size A.png                   -> "W H"
//   desktop_probe pixel A.png X Y              -> the grey at (X, Y)
//   desktop_probe diff A.png B.png [X Y W H]... -> "changed N outside M box X Y W H"
//       N pixels differ; M of them lie outside every rectangle given.
//   desktop_probe window WID A.png             -> exit 0 when the window shows A.png
//   desktop_probe close WID                    -> asks the window to close, as a
//                                                 window manager's close button does
//   desktop_probe x-error wakeup|other         -> with the window's X error handler,
//       an event sent to a window that is gone (as SDL's wake-up) and prints
//       "went on", or that window mapped, which still ends the program
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x_errors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_read.h"

namespace {

using grey_image = stand_in_test::grey_png;

bool load(const char* path, grey_image* img) {
    if (stand_in_test::read_grey_png(path, img)) return true;
    std::fprintf(stderr, "desktop_probe: %s: not an 8-bit grey PNG that decodes\n", path);
    return false;
}

// Base 0 accepts decimal, 0x hex and octal with a leading 0, so "010" is 8. An empty string or
// trailing text such as "12a" ends the process with status 2, which is why callers check nothing.
long parse_long(const char* s) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 0);
    if (end == s || *end) {
        std::fprintf(stderr, "desktop_probe: not a number: %s\n", s);
        std::exit(2);
    }
    return v;
}

int size(int argc, char** argv) {
    grey_image a;
    if (argc != 3 || !load(argv[2], &a)) return 2;
    std::printf("%d %d\n", a.w, a.h);
    return 0;
}

// The exit status says whether a comparison was made, not whether the images agree: differing
// pixels still give 0 and are told in the printed line. Unequal sizes give 1, bad arguments or
// files 2.
int diff(int argc, char** argv) {
    grey_image a, b;
    // Rectangles come in fours after the two names: argc 4 means none, 8 means one, and 6 is
    // refused.
    if (argc < 4 || (argc - 4) % 4 != 0) return 2;
    if (!load(argv[2], &a) || !load(argv[3], &b)) return 2;
    if (a.w != b.w || a.h != b.h) {
        std::printf("size %dx%d %dx%d\n", a.w, a.h, b.w, b.h);
        return 1;
    }
    struct rect {
        long x, y, w, h;
    };
    std::vector<rect> rects;
    for (int i = 4; i < argc; i += 4)
        rects.push_back({parse_long(argv[i]), parse_long(argv[i + 1]), parse_long(argv[i + 2]),
                         parse_long(argv[i + 3])});
    long changed = 0, outside = 0;
    // The box starts inside out, so the first changed pixel sets all four bounds.
    int x0 = a.w, y0 = a.h, x1 = -1, y1 = -1;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            size_t i = static_cast<size_t>(y) * a.w + x;
            if (a.px[i] == b.px[i]) continue;
            ++changed;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
            bool in = false;
            // Right and bottom edges are exclusive: x 10 with width 5 covers 10 to 14. A pixel in
            // two overlapping rectangles still counts once.
            for (const rect& r : rects)
                in = in || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
            if (!in) ++outside;
        }
    }
    // With no change the box is still inside out and its width would come out negative, so zeros
    // are printed instead. Otherwise the bounds are inclusive, hence the + 1: a single pixel gives
    // a 1 by 1 box.
    if (changed == 0)
        std::printf("changed 0 outside 0 box 0 0 0 0\n");
    else
        std::printf("changed %ld outside %ld box %d %d %d %d\n", changed, outside, x0, y0,
                    x1 - x0 + 1, y1 - y0 + 1);
    return 0;
}

int pixel(int argc, char** argv) {
    grey_image a;
    if (argc != 5 || !load(argv[2], &a)) return 2;
    const long x = parse_long(argv[3]), y = parse_long(argv[4]);
    // Tested while still signed, before the cast below could turn a negative value into a huge
    // index.
    if (x < 0 || y < 0 || x >= a.w || y >= a.h) {
        std::printf("outside %dx%d\n", a.w, a.h);
        return 1;
    }
    std::printf("%u\n", a.px[static_cast<size_t>(y) * a.w + x]);
    return 0;
}

// The PNG is loaded before the display is opened, so a bad file returns with no connection to
// close. A window of another size or with other pixels gives 1.
int window(int argc, char** argv) {
    grey_image a;
    if (argc != 4 || !load(argv[3], &a)) return 2;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "desktop_probe: cannot open the display\n");
        return 2;
    }
    Window win = static_cast<Window>(parse_long(argv[2]));
    XWindowAttributes at;
    int rc = 1;
    if (!XGetWindowAttributes(dpy, win, &at)) {
        std::printf("no window %s\n", argv[2]);
    } else if (at.width != a.w || at.height != a.h) {
        std::printf("window %dx%d, panel %dx%d\n", at.width, at.height, a.w, a.h);
    } else if (XImage* im = XGetImage(dpy, win, 0, 0, at.width, at.height, AllPlanes, ZPixmap)) {
        long bad = 0;
        int fx = -1, fy = -1;
        unsigned long fpx = 0;
        // The sizes were found equal above, so the same x and y are valid in both images.
        for (int y = 0; y < a.h; ++y) {
            for (int x = 0; x < a.w; ++x) {
                unsigned long p = XGetPixel(im, x, y);
                unsigned g = a.px[static_cast<size_t>(y) * a.w + x];
                // Grey has equal red, green and blue, so 0x80 becomes 0x808080 and the order of
                // the channels does not matter.
                unsigned long want = (g << 16) | (g << 8) | g;
                // The mask drops whatever a 32-bit pixel carries above its 24 colour bits.
                if ((p & 0xFFFFFFul) != want) {
                    // The old count is 0 just once, so the first mismatch in row order is kept and
                    // later ones are merely counted.
                    if (bad++ == 0) fx = x, fy = y, fpx = p;
                }
            }
        }
        if (bad == 0) {
            std::printf("match\n");
            rc = 0;
        } else {
            std::printf("mismatch %ld of %d pixels, first at %d,%d: window 0x%06lx, panel %u\n",
                        bad, a.w * a.h, fx, fy, fpx & 0xFFFFFFul,
                        a.px[static_cast<size_t>(fy) * a.w + fx]);
        }
        XDestroyImage(im);
    } else {
        std::printf("cannot read the window\n");
    }
    XCloseDisplay(dpy);
    return rc;
}

// Status 0 means the event was sent; whether the window then closes is up to its own program.
int close_window(int argc, char** argv) {
    if (argc != 3) return 2;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "desktop_probe: cannot open the display\n");
        return 2;
    }
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = static_cast<Window>(parse_long(argv[2]));
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, whatever events that client selected.
    Status ok = XSendEvent(dpy, ev.xclient.window, False, NoEventMask, &ev);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return ok ? 0 : 1;
}

}  // namespace

int x_error(int argc, char** argv) {
    const std::string kind = argc == 3 ? argv[2] : "";
    if (kind != "wakeup" && kind != "other") {
        std::fprintf(stderr, "usage: desktop_probe x-error wakeup|other\n");
        return 2;
    }
    desktop::install_x_error_handler();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "desktop_probe: cannot open the display\n");
        return 2;
    }
    const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(d, gone);
    XSync(d, False);
    if (kind == "wakeup") {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = gone;
        e.xclient.message_type = XInternAtom(d, "_SDL_WAKEUP", False);
        e.xclient.format = 8;
        XSendEvent(d, gone, False, NoEventMask, &e);
    } else {
        XMapWindow(d, gone);
    }
    XSync(d, False);
    XCloseDisplay(d);
    std::puts("went on");
    return 0;
}

int main(int argc, char** argv) {
    std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "size") return size(argc, argv);
    if (cmd == "diff") return diff(argc, argv);
    if (cmd == "pixel") return pixel(argc, argv);
    if (cmd == "window") return window(argc, argv);
    if (cmd == "close") return close_window(argc, argv);
    if (cmd == "x-error") return x_error(argc, argv);
    std::fprintf(stderr, "usage: desktop_probe size|diff|pixel|window|close|x-error ...\n");
    return 2;
}
