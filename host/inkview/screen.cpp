// The screen image, the panel, drawing and the panel updates.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "inkview/internal.h"

#ifdef QUARN_HOST_PNG
#include <png.h>
#endif

namespace ivhost {
namespace detail {

state& st() {
    static state s;
    return s;
}

rect clip_rect(int64_t x, int64_t y, int64_t w, int64_t h, const rect& to) {
    int64_t x0 = std::max<int64_t>(x, to.x), y0 = std::max<int64_t>(y, to.y);
    int64_t x1 = std::min<int64_t>(x + w, int64_t(to.x) + to.w);
    int64_t y1 = std::min<int64_t>(y + h, int64_t(to.y) + to.h);
    if (w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
    return {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
}

static rect whole(const surface& s) {
    return {0, 0, s.w, s.h};
}

static rect clip2(const surface& s, const rect& clip) {
    rect c = clip_rect(clip.x, clip.y, clip.w, clip.h, whole(s));
    return c;
}

// Longer runs go to the C library: one checked call costs little there.
constexpr size_t by_hand_below = checked_calls ? 512 : 8;

QUARN_ROWS static inline uint64_t load8(const uint8_t* p) {
    uint64_t v;
    __builtin_memcpy(&v, p, 8);
    return v;
}

QUARN_ROWS static inline void store8(uint8_t* p, uint64_t v) {
    __builtin_memcpy(p, &v, 8);
}

// memset(p, grey, n). Short tails are written as overlapping words, so that
// no loop is left for the compiler to make a library call of.
QUARN_ROWS static void set_bytes(uint8_t* p, size_t n, uint8_t grey) {
    if (n >= by_hand_below) {
        memset(p, grey, n);
        return;
    }
    const uint64_t eight = grey * UINT64_C(0x0101010101010101);
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8) store8(p + i, eight);
        store8(p + n - 8, eight);
    } else if (n >= 4) {
        const uint32_t four = uint32_t(eight);
        __builtin_memcpy(p, &four, 4);
        __builtin_memcpy(p + n - 4, &four, 4);
    } else if (n > 0) {
        p[0] = grey;
        p[n / 2] = grey;
        p[n - 1] = grey;
    }
}

// memcpy(d, s, n) for buffers that do not overlap.
QUARN_ROWS static void copy_bytes(uint8_t* d, const uint8_t* s, size_t n) {
    if (n >= by_hand_below) {
        memcpy(d, s, n);
        return;
    }
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8) store8(d + i, load8(s + i));
        store8(d + n - 8, load8(s + n - 8));
    } else {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
    }
}

// memcmp(a, b, n) == 0. Under the sanitizer long rows too are compared by
// hand, 32 bytes a step: a checked memcmp also hands its bytes to the fuzzer.
QUARN_ROWS static inline bool differ32(const uint8_t* p, const uint8_t* q) {
    return ((load8(p) ^ load8(q)) | (load8(p + 8) ^ load8(q + 8)) |
            (load8(p + 16) ^ load8(q + 16)) | (load8(p + 24) ^ load8(q + 24))) != 0;
}

QUARN_ROWS static bool same_pixels(const uint8_t* a, const uint8_t* b, size_t n) {
    if (!checked_calls && n >= by_hand_below) return memcmp(a, b, n) == 0;
    if (n >= 32) {
        for (size_t i = 0; i + 32 <= n; i += 32)
            if (differ32(a + i, b + i)) return false;
        return !differ32(a + n - 32, b + n - 32);
    }
    if (n >= 8) {
        for (size_t i = 0; i + 8 <= n; i += 8)
            if (load8(a + i) != load8(b + i)) return false;
        return load8(a + n - 8) == load8(b + n - 8);
    }
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// h rows of w pixels from p, stride apart: a clipped rectangle.
QUARN_ROWS static void fill_rows(uint8_t* p, size_t stride, int w, int h, uint8_t grey) {
    if (checked_calls && size_t(w) == stride) {
        // Whole rows lie end to end: under the sanitizer one call for all.
        set_bytes(p, size_t(w) * size_t(h), grey);
        return;
    }
    if (w == 1) {
        // Frame edges and bevels down a whole cell.
        for (int j = 0; j < h; ++j) p[size_t(j) * stride] = grey;
        return;
    }
    for (int j = 0; j < h; ++j) set_bytes(p + size_t(j) * stride, size_t(w), grey);
}

QUARN_ROWS void blend_row(uint8_t* __restrict p, const uint8_t* __restrict alpha, size_t n,
                          uint8_t grey) {
    for (size_t i = 0; i < n; ++i) {
        const int a = alpha[i];
        if (a == 0) continue;
        p[i] = uint8_t(p[i] + ((int(grey) - p[i]) * a + (grey > p[i] ? 127 : -127)) / 255);
    }
}

void fill(surface& s, const rect& clip, int64_t x, int64_t y, int64_t w, int64_t h, uint8_t grey) {
    const rect r = clip_rect(x, y, w, h, clip2(s, clip));
    if (r.w == 0 || r.h == 0) return;
    fill_rows(s.px + size_t(r.y) * s.w + r.x, size_t(s.w), r.w, r.h, grey);
}

void outline(surface& s, const rect& clip, int64_t x, int64_t y, int64_t w, int64_t h,
             uint8_t grey) {
    if (w <= 0 || h <= 0) return;
    fill(s, clip, x, y, w, 1, grey);
    fill(s, clip, x, y + h - 1, w, 1, grey);
    fill(s, clip, x, y, 1, h, grey);
    fill(s, clip, x + w - 1, y, 1, h, grey);
}

// Bresenham's line in closed form, walked only over the clip's span of the
// major axis, so that lines with far-away ends cost no more than short ones.
void line(surface& s, const rect& clip, int x1, int y1, int x2, int y2, uint8_t grey) {
    const rect c = clip2(s, clip);
    if (c.w == 0 || c.h == 0) return;
    const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
    const int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    const bool xmajor = dx >= dy;
    const int64_t n = xmajor ? dx : dy, d = xmajor ? dy : dx;
    const int64_t m1 = xmajor ? x1 : y1, sm = xmajor ? sx : sy;
    const int64_t lo = xmajor ? c.x : c.y, hi = lo + (xmajor ? c.w : c.h) - 1;
    int64_t ilo = sm > 0 ? lo - m1 : m1 - hi;
    int64_t ihi = sm > 0 ? hi - m1 : m1 - lo;
    ilo = std::max<int64_t>(ilo, 0);
    ihi = std::min<int64_t>(ihi, n);
    for (int64_t i = ilo; i <= ihi; ++i) {
        int64_t off = 0;
        if (n > 0) {
            if (n < (int64_t(1) << 30))
                off = (2 * i * d + n) / (2 * n);
            else
                off = int64_t((2.0L * i * d + n) / (2.0L * n));
        }
        const int64_t px = xmajor ? x1 + sx * i : x1 + sx * off;
        const int64_t py = xmajor ? y1 + sy * off : y1 + sy * i;
        if (px >= c.x && px < c.x + c.w && py >= c.y && py < c.y + c.h)
            s.px[size_t(py) * s.w + size_t(px)] = grey;
    }
}

void draw_logged(const char* op, std::initializer_list<int> args, const char* text) {
    state& s = st();
    if (!s.draw_log_on) return;
    s.draws.push_back({op, std::vector<int>(args), text ? text : ""});
}

// The smallest rectangle holding both.
static rect bounds(const rect& a, const rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// r is clipped to the screen and not empty.
static void note_clipped(const rect& r) {
    state& s = st();
    if (s.unchecked_count == state::max_unchecked) {
        rect& b = s.unchecked[0];
        for (int k = 1; k < s.unchecked_count; ++k) b = bounds(b, s.unchecked[k]);
        s.unchecked_count = 1;
    }
    s.unchecked[s.unchecked_count++] = r;
}

void note_drawn(int64_t x, int64_t y, int64_t w, int64_t h) {
    const rect r = clip_rect(x, y, w, h, {0, 0, st().w, st().h});
    if (r.w != 0 && r.h != 0) note_clipped(r);
}

static surface image_surface() {
    state& s = st();
    return {s.image.data(), s.w, s.h};
}

static void size_buffers() {
    state& s = st();
    const size_t n = size_t(s.w) * s.h;
    s.image.assign(n, 255);
    // Whoever looks at pushed or base first writes them white; the panel is
    // put together from base at its next look.
    s.pushed.resize(n);
    s.base.resize(n);
    s.white_pending = true;
    s.unchecked_count = 0;
}

void settle_white() {
    state& s = st();
    if (!s.white_pending) return;
    s.white_pending = false;
    std::fill(s.pushed.begin(), s.pushed.end(), uint8_t(255));
    std::fill(s.base.begin(), s.base.end(), uint8_t(255));
}

// Drawing the overlays again at every change cost most of a menu walk;
// they are drawn from their state as it is when the panel is looked at,
// which is the state they had at their last change.
void recompose_panel() {
    state& s = st();
    s.panel_stale = true;
    if (s.obs) s.obs->on_panel_changed();
}

const std::vector<uint8_t>& current_panel() {
    state& s = st();
    if (s.panel_stale) {
        s.panel_stale = false;
        s.panel_due = {};
        settle_white();
        s.panel = s.base;
        surface p{s.panel.data(), s.w, s.h};
        for (auto& o : s.overlays) o->draw(p);
    } else if (s.panel_due.w > 0) {
        const rect& r = s.panel_due;
        for (int j = r.y; j < r.y + r.h; ++j) {
            const size_t at = size_t(j) * s.w + r.x;
            copy_bytes(&s.panel[at], &s.base[at], size_t(r.w));
        }
        s.panel_due = {};
    }
    return s.panel;
}

constexpr uint64_t high_bits = UINT64_C(0x8080808080808080);

// The high bit of every byte of v that is not zero.
QUARN_ROWS static inline uint64_t nonzero_bytes(uint64_t v) {
    const uint64_t low7 = ~high_bits;
    return (v | ((v & low7) + low7)) & high_bits;
}

// One run of pixels the app pushes: what the panel shows of it changes,
// and pushed remembers the image.
QUARN_ROWS static void push_run(const uint8_t* __restrict img, uint8_t* __restrict was,
                                uint8_t* __restrict shown, size_t n, bool every, bool bw) {
    if (every) {
        // Under the sanitizer both in one pass, the image read once; else
        // the C library's copies are faster still.
        if (!bw && !checked_calls) {
            memcpy(shown, img, n);
            memcpy(was, img, n);
        } else if (bw) {
            for (size_t i = 0; i < n; ++i) {
                const uint8_t v = img[i];
                shown[i] = v < 128 ? 0 : 255;
                was[i] = v;
            }
        } else {
            for (size_t i = 0; i < n; ++i) shown[i] = was[i] = img[i];
        }
        return;
    }
    // Most rows of an update are unchanged: the cell's face under a
    // cursor frame, the header beside the clock.
    if (same_pixels(was, img, n)) return;
    // Only what changed is driven, eight pixels at a time: the last
    // eight overlap the ones before, which drives them the same again.
    if (n >= 8) {
        for (size_t i = 0;; i += 8) {
            if (i + 8 > n) i = n - 8;
            const uint64_t now = load8(img + i), then = load8(was + i);
            if (now != then) {
                const uint64_t on = bw ? ((now & high_bits) >> 7) * 0xFF : now;
                const uint64_t changed = ((nonzero_bytes(now ^ then) & high_bits) >> 7) * 0xFF;
                store8(shown + i, (on & changed) | (load8(shown + i) & ~changed));
            }
            if (i + 8 == n) break;
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            if (img[i] != was[i]) shown[i] = bw ? (img[i] < 128 ? 0 : 255) : img[i];
    }
    copy_bytes(was, img, n);
}

static void push(update_mode mode, const rect& r) {
    state& s = st();
    const bool bw = mode == update_mode::bw;
    const bool every = mode == update_mode::full || s.opt.panel == panel_model::strict;
    // Whole rows lie end to end: under the sanitizer one run for all.
    const bool as_one = checked_calls && every && r.w == s.w;
    const int rows = as_one ? 1 : r.h;
    const size_t len = as_one ? size_t(r.w) * r.h : size_t(r.w);
    const size_t first = size_t(r.y) * s.w + r.x;
    // An update of every pixel of the screen leaves nothing white to write.
    if (every && r.w == s.w && r.h == s.h)
        s.white_pending = false;
    else
        settle_white();
    for (int j = 0; j < rows; ++j) {
        const size_t at = first + size_t(j) * s.w;
        push_run(&s.image[at], &s.pushed[at], &s.base[at], len, every, bw);
    }
    // pushed now equals the image all over r: nothing drawn inside it is
    // left to compare.
    int kept = 0;
    for (int k = 0; k < s.unchecked_count; ++k) {
        const rect& u = s.unchecked[k];
        if (u.x < r.x || u.y < r.y || u.x + u.w > r.x + r.w || u.y + u.h > r.y + r.h)
            s.unchecked[kept++] = u;
    }
    s.unchecked_count = kept;
    update_record u{mode, r.x, r.y, r.w, r.h};
    s.updates.push_back(u);
    // The panel is put together when someone looks: most pushes are never
    // looked at on their own (a fuzzing step, a script's step).
    if (s.overlays.empty() && !s.panel_stale) {
        s.panel_due = s.panel_due.w == 0 ? r : bounds(s.panel_due, r);
        if (s.obs) s.obs->on_panel_changed();
    } else {
        // The overlay stays on top of whatever the app pushes meanwhile.
        recompose_panel();
    }
    if (s.obs) s.obs->on_update(u);
}

static void partial(update_mode mode, int x, int y, int w, int h) {
    state& s = st();
    rect r = clip_rect(x, y, w, h, {0, 0, s.w, s.h});
    if (r.w == 0 || r.h == 0) return;
    push(mode, r);
}

void set_screen_size(int w, int h) {
    state& s = st();
    s.w = w;
    s.h = h;
    size_buffers();
    recompose_panel();
}

}  // namespace detail

using namespace detail;

int width() {
    return st().w;
}
int height() {
    return st().h;
}
const uint8_t* image() {
    return st().image.data();
}
const uint8_t* panel() {
    return current_panel().data();
}
const uint8_t* panel_beneath_overlays() {
    settle_white();
    return st().base.data();
}
const uint8_t* pushed() {
    settle_white();
    return st().pushed.data();
}

const char* panel_model_name(panel_model m) {
    return m == panel_model::strict ? "strict" : "changed";
}

bool parse_panel_model(const std::string& name, panel_model* out) {
    for (panel_model m : {panel_model::changed, panel_model::strict}) {
        if (name == panel_model_name(m)) {
            *out = m;
            return true;
        }
    }
    return false;
}

uint8_t grey_of(int rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return uint8_t((r * 299 + g * 587 + b * 114 + 500) / 1000);
}

uint8_t bw_of(uint8_t grey) {
    return grey < 128 ? 0 : 255;
}

bool first_unpushed(int& x, int& y) {
    state& s = st();
    settle_white();
    // Checked after every scripted command and fuzzing step: elsewhere the
    // two agreed last time and neither has changed since, so only where the
    // app drew since is compared. The first pixel overall is the first of
    // those found in each place.
    bool found = false;
    for (int k = 0; k < s.unchecked_count; ++k) {
        const rect& r = s.unchecked[k];
        // Whole rows lie end to end: compared as one when they agree.
        if (r.w == s.w && same_pixels(&s.image[size_t(r.y) * s.w], &s.pushed[size_t(r.y) * s.w],
                                      size_t(r.w) * r.h))
            continue;
        for (int j = r.y; j < r.y + r.h && !(found && j > y); ++j) {
            const size_t at = size_t(j) * s.w + r.x;
            if (same_pixels(&s.image[at], &s.pushed[at], r.w)) continue;
            int i = 0;
            while (s.image[at + i] == s.pushed[at + i]) ++i;
            if (!found || j < y || (j == y && r.x + i < x)) {
                x = r.x + i;
                y = j;
            }
            found = true;
            break;
        }
    }
    if (!found) s.unchecked_count = 0;
    return found;
}

const char* update_mode_name(update_mode m) {
    switch (m) {
        case update_mode::partial:
            return "partial";
        case update_mode::bw:
            return "bw";
        case update_mode::full:
            return "full";
    }
    return "partial";
}

const std::vector<update_record>& update_log() {
    return st().updates;
}
void clear_update_log() {
    st().updates.clear();
}
void set_draw_log(bool on) {
    st().draw_log_on = on;
}
const std::vector<draw_call>& draw_log() {
    return st().draws;
}
void clear_draw_log() {
    st().draws.clear();
}
void set_observer(observer* obs) {
    st().obs = obs;
}

bool can_write_png() {
#ifdef QUARN_HOST_PNG
    return true;
#else
    return false;
#endif
}

static bool write_grey_png(const std::string& path, const std::vector<uint8_t>& px) {
#ifdef QUARN_HOST_PNG
    state& s = st();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        remove(path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.w, s.h, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < s.h; ++y) png_write_row(png, &px[size_t(y) * s.w]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
#else
    (void)path;
    (void)px;
    return false;
#endif
}

bool write_png(const std::string& path) {
    return write_grey_png(path, current_panel());
}

bool write_image_png(const std::string& path) {
    return write_grey_png(path, st().image);
}

}  // namespace ivhost

using namespace ivhost;
using namespace ivhost::detail;

extern "C" {

int ScreenWidth(void) {
    return st().w;
}
int ScreenHeight(void) {
    return st().h;
}

void ClearScreen(void) {
    draw_logged("ClearScreen", {});
    note_drawn(0, 0, st().w, st().h);
    std::fill(st().image.begin(), st().image.end(), uint8_t(255));
}

void FillArea(int x, int y, int w, int h, int color) {
    // Most of what the app draws: the log's arguments are built only when
    // it is on, and the rectangle is clipped once for both uses.
    state& s = st();
    if (s.draw_log_on) draw_logged("FillArea", {x, y, w, h, color});
    const rect r = clip_rect(x, y, w, h, {0, 0, s.w, s.h});
    if (r.w == 0 || r.h == 0) return;
    note_clipped(r);
    fill_rows(&s.image[size_t(r.y) * s.w + r.x], size_t(s.w), r.w, r.h, grey_of(color));
}

void DrawRect(int x, int y, int w, int h, int color) {
    if (st().draw_log_on) draw_logged("DrawRect", {x, y, w, h, color});
    note_drawn(x, y, w, h);
    surface s = image_surface();
    outline(s, {0, 0, s.w, s.h}, x, y, w, h, grey_of(color));
}

void DrawLine(int x1, int y1, int x2, int y2, int color) {
    if (st().draw_log_on) draw_logged("DrawLine", {x1, y1, x2, y2, color});
    note_drawn(std::min(x1, x2), std::min(y1, y2), std::llabs(int64_t(x2) - x1) + 1,
               std::llabs(int64_t(y2) - y1) + 1);
    surface s = image_surface();
    line(s, {0, 0, s.w, s.h}, x1, y1, x2, y2, grey_of(color));
}

void PartialUpdate(int x, int y, int w, int h) {
    if (st().draw_log_on) draw_logged("PartialUpdate", {x, y, w, h});
    partial(update_mode::partial, x, y, w, h);
}

void PartialUpdateBW(int x, int y, int w, int h) {
    if (st().draw_log_on) draw_logged("PartialUpdateBW", {x, y, w, h});
    partial(update_mode::bw, x, y, w, h);
}

void FullUpdateHQ(void) {
    draw_logged("FullUpdateHQ", {});
    push(update_mode::full, {0, 0, st().w, st().h});
}

}  // extern "C"
