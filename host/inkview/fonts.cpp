// Fonts: found by file name in the font folders, as a reader finds them,
// and drawn with stb_truetype.
//
// Built for the reader's soft-float ARM as well as for the PC, and both must
// draw the same pixels: this file is compiled with -ffp-contract=off, and
// uses only the outline rasterizer (no SDF, whose cos, acos and pow may
// round differently from one C library to another).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>

#include "inkview/internal.h"
#include "inkview/utf8.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace ivhost {
namespace detail {

namespace {

// The files the game and the overlays name, where Debian's fonts-liberation2
// and fonts-dejavu-core put them. Nothing else is read, even from those
// folders: the pixels, and the cost of a run, do not depend on what else the
// machine has installed.
struct font_place {
    const char* name;  // the file name without ".ttf"
    const char* path;
};
const font_place font_places[] = {
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"DejaVuSans-Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"LiberationSans-Bold", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    {"LiberationSans-Regular", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
};

// A font is asked for by its file name without ".ttf". The names below are
// the others the game and the overlays ask for, with the files fontconfig
// matched them to; where a name has several rows the first file found wins.
struct alias {
    const char* name;
    const char* file;
};
const alias aliases[] = {
    {"LiberationSans", "LiberationSans-Regular"},
    {"Liberation Sans", "LiberationSans-Regular"},
    {"Liberation Sans Bold", "LiberationSans-Bold"},
    {"DejaVu Sans", "DejaVuSans"},
    {"DejaVu Sans Bold", "DejaVuSans-Bold"},
    {"Sans", "DejaVuSans"},
    {"Sans", "LiberationSans-Regular"},
    {"Sans Bold", "DejaVuSans-Bold"},
    {"Sans Bold", "LiberationSans-Bold"},
};

bool same_name(const std::string& a, const char* b) {
    const size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

struct installed_file {
    std::string name;  // the file name without ".ttf"
    std::string path;
};

// The named files there are. Read once: they do not change while we run.
const std::vector<installed_file>& installed() {
    static const std::vector<installed_file> files = [] {
        std::vector<installed_file> out;
        for (const font_place& f : font_places) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(f.path, ec)) out.push_back({f.name, f.path});
        }
        return out;
    }();
    return files;
}

const installed_file* file_named(const std::string& name) {
    for (const installed_file& f : installed())
        if (same_name(f.name, name.c_str())) return &f;
    return nullptr;
}

// Names compare without regard to case. A name never becomes a path: only
// files found in the folders are ever opened.
const installed_file* find_font(const std::string& name) {
    if (const installed_file* f = file_named(name)) return f;
    for (const alias& a : aliases) {
        if (!same_name(name, a.name)) continue;
        if (const installed_file* f = file_named(a.file)) return f;
    }
    return nullptr;
}

// A font file read into memory, as stb_truetype works on it; kept for the
// run (there are only so many files in the folders).
struct font_file {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    int units_per_em = 0;
};

const font_file* load_file(const std::string& path) {
    static std::map<std::string, std::unique_ptr<font_file>> files;
    auto it = files.find(path);
    if (it != files.end()) return it->second.get();
    std::unique_ptr<font_file> f;
    if (FILE* in = fopen(path.c_str(), "rb")) {
        auto candidate = std::make_unique<font_file>();
        unsigned char chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, in)) > 0 && candidate->bytes.size() < (64u << 20))
            candidate->bytes.insert(candidate->bytes.end(), chunk, chunk + n);
        const bool whole = !ferror(in) && feof(in);
        fclose(in);
        if (whole && !candidate->bytes.empty() &&
            stbtt_InitFont(&candidate->info, candidate->bytes.data(),
                           stbtt_GetFontOffsetForIndex(candidate->bytes.data(), 0)) != 0 &&
            size_t(candidate->info.head) + 20 <= candidate->bytes.size()) {
            // The head table's unitsPerEm, big-endian at offset 18.
            const unsigned char* em = candidate->info.data + candidate->info.head + 18;
            candidate->units_per_em = em[0] << 8 | em[1];
            if (candidate->units_per_em > 0) f = std::move(candidate);
        }
    }
    // A file that does not read is not tried again.
    return (files[path] = std::move(f)).get();
}

// Font units to whole pixels at a pixel size, rounded as FreeType rounds a
// face's metrics (16.16 scale, 26.6 result), so line heights stay the ones
// quarn has always been laid out with. Integers only: the same on every
// target.
int to_pixels(int units, int size, int units_per_em) {
    const int64_t scale = (int64_t(size) * 64 * 65536 + units_per_em / 2) / units_per_em;
    const int64_t product = int64_t(units) * scale;
    const int64_t v26 = product >= 0 ? (product + 0x8000) >> 16 : -((-product + 0x8000) >> 16);
    return int((v26 + 32) >> 6);  // arithmetic shift: rounds half up for negatives too
}

}  // namespace

struct glyph {
    int left = 0, top = 0, w = 0, h = 0;
    int advance = 0;  // whole pixels
    std::vector<uint8_t> alpha;
};

// One file at one size, with its rendered glyphs: shared by every font
// opened on them.
struct face {
    const font_file* file = nullptr;
    int size = 0;
    float scale = 0;
    int ascent = 0;
    int line_height = 0;
    std::unordered_map<int, glyph> glyphs;
};

struct font_data {
    std::string name;
    bool antialias = true;
    std::shared_ptr<face> shared;
};

namespace {

struct open_font {
    std::unique_ptr<inkview_font> rec;
    std::unique_ptr<font_data> data;
};

// The record the app (or an overlay) holds, with the face behind it.
open_font make_open_font(std::unique_ptr<font_data> d, int size, int height) {
    open_font of;
    of.rec = std::make_unique<inkview_font>();
    of.rec->size = size;
    of.rec->height = height;
    of.rec->reported_height = 0;
    of.rec->impl = d.get();
    of.data = std::move(d);
    return of;
}

// Fonts the app holds, by record; a record not in here is never touched.
std::map<const inkview_font*, open_font>& app_fonts() {
    static std::map<const inkview_font*, open_font> m;
    return m;
}

struct {
    inkview_font* font = nullptr;
    uint8_t grey = 0;
} current;

std::vector<std::string> names_cache;
std::vector<const char*> names_ptrs;

font_data* data_of(inkview_font* f) {
    return f ? static_cast<font_data*>(f->impl) : nullptr;
}

// The stand-in's own fonts for overlays, by size and weight; kept for good.
std::map<std::pair<int, bool>, open_font>& own_fonts() {
    static std::map<std::pair<int, bool>, open_font> m;
    return m;
}

const glyph& glyph_of(face& f, int index) {
    auto it = f.glyphs.find(index);
    if (it != f.glyphs.end()) return it->second;
    const stbtt_fontinfo* info = &f.file->info;
    glyph g;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, index, f.scale, f.scale, &x0, &y0, &x1, &y1);
    if (x1 > x0 && y1 > y0) {
        g.left = x0;
        g.top = -y0;
        g.w = x1 - x0;
        g.h = y1 - y0;
        g.alpha.resize(size_t(g.w) * g.h);
        stbtt_MakeGlyphBitmap(info, g.alpha.data(), g.w, g.h, g.w, f.scale, f.scale, index);
    }
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &bearing);
    g.advance = to_pixels(advance, f.size, f.file->units_per_em);
    // Keeps the cache bounded whatever text the app draws.
    if (f.glyphs.size() > 4096) f.glyphs.clear();
    return f.glyphs[index] = std::move(g);
}

int glyph_index(const face& f, uint32_t cp) {
    int gi = stbtt_FindGlyphIndex(&f.file->info, int(cp));
    if (gi == 0 && cp != replacement_char)
        gi = stbtt_FindGlyphIndex(&f.file->info, replacement_char);
    // Else the font's own mark for a missing glyph (.notdef, index 0).
    return gi;
}

std::unique_ptr<font_data> load(const std::string& name, int size) {
    const installed_file* found = find_font(name);
    if (!found) return nullptr;
    const font_file* file = load_file(found->path);
    if (!file) return nullptr;
    // Rendering the glyphs again at every layout would cost more than the
    // drawing; faces are kept for the run (a bounded number).
    static std::map<std::pair<const font_file*, int>, std::shared_ptr<face>> faces;
    const auto key = std::make_pair(file, size);
    auto it = faces.find(key);
    if (it == faces.end()) {
        auto f = std::make_shared<face>();
        f->file = file;
        f->size = size;
        f->scale = stbtt_ScaleForMappingEmToPixels(&file->info, float(size));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&file->info, &ascent, &descent, &gap);
        f->ascent = to_pixels(ascent, size, file->units_per_em);
        f->line_height = to_pixels(ascent - descent + gap, size, file->units_per_em);
        if (faces.size() >= 64) faces.clear();
        it = faces.emplace(key, std::move(f)).first;
    }
    auto d = std::make_unique<font_data>();
    d->name = name;
    d->shared = it->second;
    return d;
}

// Walks one line, calling f(glyph, pen x in pixels) for each glyph.
template <class F>
int walk(font_data* d, const char* s, size_t n, F&& f) {
    face& fc = *d->shared;
    int64_t pen = 0;
    int prev = 0;
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        const uint32_t cp = utf8_next(u, n, &i);
        const int gi = glyph_index(fc, cp);
        if (prev && gi)
            pen += to_pixels(stbtt_GetGlyphKernAdvance(&fc.file->info, prev, gi), fc.size,
                             fc.file->units_per_em);
        const glyph& g = glyph_of(fc, gi);
        f(g, pen);
        pen += g.advance;
        prev = gi;
        if (pen > (int64_t(1) << 34)) break;
    }
    return int(std::min<int64_t>(pen, INT32_MAX));
}

}  // namespace

void fonts_reset() {
    app_fonts().clear();
    current.font = nullptr;
    current.grey = 0;
}

bool font_is_open(const inkview_font* f) {
    return f && app_fonts().count(f) > 0;
}

std::string font_name(const inkview_font* f) {
    const font_data* d = f ? static_cast<const font_data*>(f->impl) : nullptr;
    return d ? d->name : std::string();
}

int font_ascent(inkview_font* f) {
    font_data* d = data_of(f);
    return d ? d->shared->ascent : 0;
}

int face_line_height(inkview_font* f) {
    font_data* d = data_of(f);
    return d ? d->shared->line_height : 0;
}

int text_width(inkview_font* f, const char* s, size_t n) {
    font_data* d = data_of(f);
    if (!d) return 0;
    return walk(d, s, n, [](const glyph&, int64_t) {});
}

void draw_text_line(surface& s, const rect& clip, inkview_font* f, int x, int baseline,
                    uint8_t grey, const char* text, size_t n) {
    font_data* d = data_of(f);
    if (!d) return;
    const rect c = clip_rect(clip.x, clip.y, clip.w, clip.h, {0, 0, s.w, s.h});
    if (c.w == 0) return;
    const bool antialias = d->antialias;
    walk(d, text, n, [&](const glyph& g, int64_t pen) {
        const int64_t gx = x + pen + g.left, gy = int64_t(baseline) - g.top;
        // The part of the glyph inside the clip.
        const int64_t j0 = std::max<int64_t>(0, c.y - gy);
        const int64_t j1 = std::min<int64_t>(g.h, int64_t(c.y) + c.h - gy);
        const int64_t i0 = std::max<int64_t>(0, c.x - gx);
        const int64_t i1 = std::min<int64_t>(g.w, int64_t(c.x) + c.w - gx);
        for (int64_t j = j0; j < j1; ++j) {
            const uint8_t* coverage = &g.alpha[size_t(j * g.w)];
            uint8_t* row = &s.px[size_t(gy + j) * s.w];
            for (int64_t i = i0; i < i1; ++i) {
                int a = coverage[i];
                if (a == 0) continue;  // most of a glyph's box
                if (!antialias) a = a >= 128 ? 255 : 0;
                uint8_t& p = row[gx + i];
                p = blend(p, grey, a);
            }
        }
    });
}

inkview_font* ui_font(int size, bool bold) {
    if (stand_in().opt.no_fonts) return nullptr;
    auto key = std::make_pair(size, bold);
    auto& own = own_fonts();
    auto it = own.find(key);
    if (it != own.end()) return it->second.rec.get();
    std::unique_ptr<font_data> d;
    for (const char* family : {"Liberation Sans", "DejaVu Sans", "Sans"}) {
        d = load(std::string(family) + (bold ? " Bold" : ""), size);
        if (d) break;
    }
    if (!d) return nullptr;
    const int height = d->shared->line_height;
    open_font of = make_open_font(std::move(d), size, height);
    inkview_font* rec = of.rec.get();
    own.emplace(key, std::move(of));
    return rec;
}

}  // namespace detail

using namespace detail;

std::vector<std::string> installed_families() {
    std::vector<std::string> out;
    for (const installed_file& f : installed()) out.push_back(f.name);
    // The everyday sans first: it is the one a last resort should get.
    if (const installed_file* sans = find_font("Sans")) {
        auto it = std::find(out.begin(), out.end(), sans->name);
        if (it != out.end()) std::rotate(out.begin(), it, it + 1);
    }
    return out;
}

}  // namespace ivhost

using namespace ivhost;
using namespace ivhost::detail;

// What the reader build answers (nothing), unless a test made fonts report
// a height: the game lays out on the PC as on the reader.
int32_t font_reported_height(const inkview_font* font) {
    return font != nullptr ? font->reported_height : 0;
}

extern "C" {

inkview_font* OpenFont(const char* name, int size, int antialias) {
    draw_logged("OpenFont", {size, antialias}, name);
    if (!name || size < 1 || size > 2048 || stand_in().opt.no_fonts) return nullptr;
    const auto& refused = stand_in().refused_fonts;
    if (std::find(refused.begin(), refused.end(), name) != refused.end()) return nullptr;
    std::unique_ptr<font_data> d = load(name, size);
    if (!d) return nullptr;
    d->antialias = antialias != 0;
    const int height = d->shared->line_height;
    open_font of = make_open_font(std::move(d), size, height);
    of.rec->reported_height = stand_in().reported_line_height;
    inkview_font* rec = of.rec.get();
    app_fonts().emplace(rec, std::move(of));
    return rec;
}

void CloseFont(inkview_font* font) {
    auto& fonts = app_fonts();
    auto it = fonts.find(font);
    draw_logged("CloseFont", {}, it != fonts.end() ? it->second.data->name.c_str() : nullptr);
    if (it == fonts.end()) return;  // never opened, or closed already
    if (current.font == font) current.font = nullptr;
    fonts.erase(it);
}

const char** EnumFonts(void) {
    static const std::vector<std::string> names = installed_families();
    names_cache = stand_in().opt.no_fonts ? std::vector<std::string>() : names;
    names_ptrs.clear();
    for (auto& f : names_cache) names_ptrs.push_back(f.c_str());
    if (names_ptrs.empty()) return nullptr;
    names_ptrs.push_back(nullptr);
    return names_ptrs.data();
}

void SetFont(inkview_font* font, int color) {
    const bool known = font_is_open(font);
    if (stand_in().draw_log_on)
        draw_logged("SetFont", {color}, known ? font_name(font).c_str() : nullptr);
    current.font = known ? font : nullptr;
    current.grey = grey_of(color);
}

// InkView's other two placements, which the app never asks for: the stand-in
// honours them all the same.
constexpr int text_align_right = 0x04;
constexpr int text_valign_bottom = 0x40;

int DrawTextRect(int x, int y, int w, int h, const char* text, int flags) {
    if (stand_in().draw_log_on) draw_logged("DrawTextRect", {x, y, w, h, flags}, text);
    if (!text || w < 1 || h < 1 || !current.font) return 0;
    inkview_font* f = current.font;
    state& s = stand_in();
    surface img{s.image.data(), s.w, s.h};
    const rect box = clip_rect(x, y, w, h, {0, 0, s.w, s.h});
    if (box.w == 0) return 0;
    note_drawn(box.x, box.y, box.w, box.h);
    // Lines split at '\n'; the block is placed as a whole.
    std::vector<std::pair<const char*, size_t>> lines;
    const char* p = text;
    for (const char* q = p;; ++q) {
        if (*q == '\n' || *q == 0) {
            lines.emplace_back(p, size_t(q - p));
            if (*q == 0) break;
            p = q + 1;
        }
    }
    const int64_t lh = std::max(1, face_line_height(f));
    const int64_t total = lh * int64_t(lines.size());
    int64_t top = y;
    if (flags & TEXT_VALIGN_MIDDLE)
        top = y + (h - total) / 2;
    else if (flags & text_valign_bottom)
        top = y + h - total;
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int tw = text_width(f, lines[i].first, lines[i].second);
        widest = std::max(widest, tw);
        int64_t lx = x;
        if (flags & TEXT_ALIGN_CENTER)
            lx = x + (int64_t(w) - tw) / 2;
        else if (flags & text_align_right)
            lx = int64_t(x) + w - tw;
        const int64_t base = top + int64_t(i) * lh + font_ascent(f);
        if (base - lh > int64_t(box.y) + box.h) break;
        if (lx < INT32_MIN / 2 || lx > INT32_MAX / 2 || base < INT32_MIN / 2 ||
            base > INT32_MAX / 2)
            continue;
        draw_text_line(img, box, f, int(lx), int(base), current.grey, lines[i].first,
                       lines[i].second);
    }
    return widest;
}

}  // extern "C"
