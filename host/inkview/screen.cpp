// The screen image, the panel, drawing and the panel updates.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "inkview/internal.h"

namespace ivhost {
namespace detail {

state& stand_in() {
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

void fill(surface& s, const rect& clip, int64_t x, int64_t y, int64_t w, int64_t h, uint8_t grey) {
    const rect r = clip_rect(x, y, w, h, clip2(s, clip));
    for (int j = r.y; j < r.y + r.h; ++j) {
        uint8_t* row = &s.px[size_t(j) * s.w];
        for (int i = r.x; i < r.x + r.w; ++i) row[i] = grey;
    }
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
    state& s = stand_in();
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
    state& s = stand_in();
    if (s.unchecked_count == state::max_unchecked) {
        rect& b = s.unchecked[0];
        for (int k = 1; k < s.unchecked_count; ++k) b = bounds(b, s.unchecked[k]);
        s.unchecked_count = 1;
    }
    s.unchecked[s.unchecked_count++] = r;
}

void note_drawn(int64_t x, int64_t y, int64_t w, int64_t h) {
    const rect r = clip_rect(x, y, w, h, {0, 0, stand_in().w, stand_in().h});
    if (r.w != 0 && r.h != 0) note_clipped(r);
}

static surface image_surface() {
    state& s = stand_in();
    return {s.image.data(), s.w, s.h};
}

static void size_buffers() {
    state& s = stand_in();
    const size_t n = size_t(s.w) * s.h;
    s.image.assign(n, 255);
    s.pushed.assign(n, 255);
    s.base.assign(n, 255);
    s.unchecked_count = 0;
}

// Drawing the overlays again at every change cost most of a menu walk;
// they are drawn from their state as it is when the panel is looked at,
// which is the state they had at their last change.
void recompose_panel() {
    state& s = stand_in();
    s.panel_stale = true;
    if (s.obs) s.obs->on_panel_changed({0, 0, s.w, s.h});
}

void config_saved(const std::string& path) {
    state& s = stand_in();
    if (s.obs) s.obs->on_config_saved(path);
}

const std::vector<uint8_t>& current_panel() {
    state& s = stand_in();
    if (s.panel_stale) {
        s.panel_stale = false;
        s.panel_due = {};
        s.panel = s.base;
        surface p{s.panel.data(), s.w, s.h};
        for (auto& o : s.overlays) o->draw(p);
    } else if (s.panel_due.w > 0) {
        // Row by row: a byte store may alias the record, so a loop over
        // pixels would read the buffers' places again for every pixel.
        const rect& r = s.panel_due;
        for (int j = r.y; j < r.y + r.h; ++j) {
            const size_t at = size_t(j) * s.w + r.x;
            std::memcpy(s.panel.data() + at, s.base.data() + at, size_t(r.w));
        }
        s.panel_due = {};
    }
    return s.panel;
}

// One row of an update: the panel shows the pixels that changed since they
// were last pushed (every pixel for a full refresh or the strict and image
// models), thresholded by a black-and-white update; pushed remembers the
// image.
static void push_row(const uint8_t* __restrict img, uint8_t* __restrict was,
                     uint8_t* __restrict shown, int n, bool every, bool bw) {
    if (every && !bw) {
        // The image as it is: a full refresh, a grey update of the strict
        // model, any update of the image model.
        std::memcpy(shown, img, size_t(n));
        std::memcpy(was, img, size_t(n));
        return;
    }
    // Most rows of a partial update are unchanged: the cell's face under a
    // cursor frame, the header beside the clock. The C library compares
    // many bytes at a time.
    if (!every && std::memcmp(img, was, size_t(n)) == 0) return;
    // Every pixel is read and written alike, with masks instead of
    // branches, and the rows are of three different buffers (__restrict):
    // so the compiler works on many pixels at a time. A pixel driven shows
    // its grey, or black (below 128) or white after a fast update.
    const uint8_t keep_grey = bw ? 0x00 : 0xFF;
    for (int i = 0; i < n; ++i) {
        const uint8_t now = img[i];
        const uint8_t drive = every || now != was[i] ? 0xFF : 0x00;
        const uint8_t bw_shade = now < 128 ? 0x00 : 0xFF;
        const uint8_t shade = uint8_t((now & keep_grey) | (bw_shade & ~keep_grey));
        shown[i] = uint8_t((shade & drive) | (shown[i] & ~drive));
        was[i] = now;
    }
}

static void push(update_mode mode, const rect& r) {
    state& s = stand_in();
    const bool bw = mode == update_mode::bw && s.opt.panel != panel_model::image;
    const bool every = mode == update_mode::full || s.opt.panel != panel_model::changed;
    for (int j = r.y; j < r.y + r.h; ++j) {
        const size_t at = size_t(j) * s.w + r.x;
        push_row(&s.image[at], &s.pushed[at], &s.base[at], r.w, every, bw);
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
    if (s.update_log_on) s.updates.push_back(u);
    // The panel is put together when someone looks: most pushes are never
    // looked at on their own (a fuzzing step, a script's step).
    if (s.overlays.empty() && !s.panel_stale) {
        s.panel_due = s.panel_due.w == 0 ? r : bounds(s.panel_due, r);
        if (s.obs) s.obs->on_panel_changed({r.x, r.y, r.w, r.h});
    } else {
        // The overlay stays on top of whatever the app pushes meanwhile.
        recompose_panel();
    }
    if (s.obs) s.obs->on_update(u);
}

static void partial(update_mode mode, int x, int y, int w, int h) {
    state& s = stand_in();
    rect r = clip_rect(x, y, w, h, {0, 0, s.w, s.h});
    if (r.w == 0 || r.h == 0) return;
    push(mode, r);
}

void set_screen_size(int w, int h) {
    state& s = stand_in();
    s.w = w;
    s.h = h;
    size_buffers();
    recompose_panel();
}

}  // namespace detail

using namespace detail;

int width() {
    return stand_in().w;
}
int height() {
    return stand_in().h;
}
const uint8_t* image() {
    return stand_in().image.data();
}
const uint8_t* panel() {
    return current_panel().data();
}
const uint8_t* panel_beneath_overlays() {
    return stand_in().base.data();
}
const uint8_t* pushed() {
    return stand_in().pushed.data();
}

const char* panel_model_name(panel_model m) {
    switch (m) {
        case panel_model::changed:
            return "changed";
        case panel_model::strict:
            return "strict";
        case panel_model::image:
            return "image";
    }
    return "changed";
}

std::string panel_model_names(const char* between) {
    std::string s;
    for (panel_model m : panel_models)
        s += (s.empty() ? "" : between) + std::string(panel_model_name(m));
    return s;
}

bool parse_panel_model(const std::string& name, panel_model* out) {
    for (panel_model m : panel_models) {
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
    state& s = stand_in();
    // Checked after every scripted command and fuzzing step: elsewhere the
    // two agreed last time and neither has changed since, so only where the
    // app drew since is compared. The first pixel overall is the first of
    // those found in each place.
    bool found = false;
    for (int k = 0; k < s.unchecked_count; ++k) {
        const rect& r = s.unchecked[k];
        for (int j = r.y; j < r.y + r.h && !(found && j > y); ++j) {
            const uint8_t* drawn = &s.image[size_t(j) * s.w + r.x];
            const uint8_t* was = &s.pushed[size_t(j) * s.w + r.x];
            int i = 0;
            while (i < r.w && drawn[i] == was[i]) ++i;
            if (i == r.w) continue;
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

void set_update_log(bool on) {
    state& s = stand_in();
    s.update_log_on = on;
    if (!on) std::vector<update_record>().swap(s.updates);
}
const std::vector<update_record>& update_log() {
    return stand_in().updates;
}
void clear_update_log() {
    stand_in().updates.clear();
}
void set_draw_log(bool on) {
    stand_in().draw_log_on = on;
}
const std::vector<draw_call>& draw_log() {
    return stand_in().draws;
}
void clear_draw_log() {
    stand_in().draws.clear();
}
void set_observer(observer* obs) {
    stand_in().obs = obs;
}

}  // namespace ivhost

using namespace ivhost;
using namespace ivhost::detail;

extern "C" {

int ScreenWidth(void) {
    return stand_in().w;
}
int ScreenHeight(void) {
    return stand_in().h;
}

void ClearScreen(void) {
    draw_logged("ClearScreen", {});
    note_drawn(0, 0, stand_in().w, stand_in().h);
    std::fill(stand_in().image.begin(), stand_in().image.end(), uint8_t(255));
}

void FillArea(int x, int y, int w, int h, int color) {
    // Most of what the app draws: the log's arguments are built only when
    // it is on, and the rectangle is clipped once for both uses.
    state& s = stand_in();
    if (s.draw_log_on) draw_logged("FillArea", {x, y, w, h, color});
    const rect r = clip_rect(x, y, w, h, {0, 0, s.w, s.h});
    if (r.w == 0 || r.h == 0) return;
    note_clipped(r);
    surface img = image_surface();
    fill(img, r, r.x, r.y, r.w, r.h, grey_of(color));
}

void DrawRect(int x, int y, int w, int h, int color) {
    if (stand_in().draw_log_on) draw_logged("DrawRect", {x, y, w, h, color});
    note_drawn(x, y, w, h);
    surface s = image_surface();
    outline(s, {0, 0, s.w, s.h}, x, y, w, h, grey_of(color));
}

void DrawLine(int x1, int y1, int x2, int y2, int color) {
    if (stand_in().draw_log_on) draw_logged("DrawLine", {x1, y1, x2, y2, color});
    note_drawn(std::min(x1, x2), std::min(y1, y2), std::llabs(int64_t(x2) - x1) + 1,
               std::llabs(int64_t(y2) - y1) + 1);
    surface s = image_surface();
    line(s, {0, 0, s.w, s.h}, x1, y1, x2, y2, grey_of(color));
}

void PartialUpdate(int x, int y, int w, int h) {
    if (stand_in().draw_log_on) draw_logged("PartialUpdate", {x, y, w, h});
    partial(update_mode::partial, x, y, w, h);
}

void PartialUpdateBW(int x, int y, int w, int h) {
    if (stand_in().draw_log_on) draw_logged("PartialUpdateBW", {x, y, w, h});
    partial(update_mode::bw, x, y, w, h);
}

void FullUpdateHQ(void) {
    draw_logged("FullUpdateHQ", {});
    push(update_mode::full, {0, 0, stand_in().w, stand_in().h});
}

}  // extern "C"
