// The reader's side of the platform: what libinkview does not give.
// Built only for the reader; the stand-in defines these for the PC.
#include <time.h>

#include "platform/inkview_app.h"
#include "platform/inkview_screen.h"

int32_t platform_now(void) {
    // time_t is 32 bits on these readers; clamped should it ever be wider.
    const int64_t t = time(nullptr);
    return static_cast<int32_t>(t < INT32_MIN ? INT32_MIN : t > INT32_MAX ? INT32_MAX : t);
}

int32_t font_reported_height(const inkview_font* font) {
    (void)font;  // opaque here: its layout is the reader's own
    return 0;
}
