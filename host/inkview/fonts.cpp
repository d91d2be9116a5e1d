// Fonts: names resolved through fontconfig, glyphs rendered with FreeType.
// Built without them (QUARN_HOST_FONTS off) fonts still open, so the app
// lays out as usual, but no text is drawn.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "inkview/internal.h"
#include "inkview/utf8.h"

#ifdef QUARN_HOST_FONTS
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#endif

namespace ivhost {
namespace detail {

struct glyph {
    int left = 0, top = 0, w = 0, h = 0;
    int advance = 0;  // 26.6
    std::vector<uint8_t> alpha;
};

struct font_data {
    std::string name;
    bool synth_bold = false;
    int ascent = 0;
    int line_height = 0;
#ifdef QUARN_HOST_FONTS
    // One face and its rendered glyphs per file, size and weight, shared by
    // every font opened on them.
    struct face_data {
        FT_Face face = nullptr;
        std::unordered_map<uint32_t, glyph> glyphs;
        ~face_data() {
            if (face) FT_Done_Face(face);
        }
    };
    std::shared_ptr<face_data> shared;
#endif
};

namespace {

struct open_font {
    std::unique_ptr<inkview_font> rec;
    std::unique_ptr<font_data> data;
};

// Fonts the app holds, by record; a record not in here is never touched.
std::map<const inkview_font*, open_font>& app_fonts() {
    static std::map<const inkview_font*, open_font> m;
    return m;
}

struct {
    inkview_font* font = nullptr;
    uint8_t grey = 0;
} current;

std::vector<std::string> families_cache;
std::vector<const char*> families_ptrs;

font_data* data_of(inkview_font* f) {
    return f ? static_cast<font_data*>(f->impl) : nullptr;
}

#ifdef QUARN_HOST_FONTS

// The stand-in's own fonts for overlays, by size and weight; kept for good.
std::map<std::pair<int, bool>, open_font>& own_fonts() {
    static std::map<std::pair<int, bool>, open_font> m;
    return m;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Family names compare without case, spaces, hyphens or underscores, so
// "LiberationSans" is "Liberation Sans".
std::string squeeze(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_')
            out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool ends_with(const std::string& s, const char* suffix) {
    const size_t n = strlen(suffix);
    return s.size() > n && lower(s.substr(s.size() - n)) == suffix;
}

// Splits "Family-Bold", "Family Bold", "Family-Regular" into family and weight.
void parse_name(std::string name, std::string& family, bool& bold) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    bold = false;
    for (const char* suffix : {"-bold", " bold"}) {
        if (ends_with(name, suffix)) {
            bold = true;
            name.resize(name.size() - strlen(suffix));
            break;
        }
    }
    if (!bold) {
        for (const char* suffix : {"-regular", " regular"}) {
            if (ends_with(name, suffix)) {
                name.resize(name.size() - strlen(suffix));
                break;
            }
        }
    }
    family = name;
}

// fontconfig's generic names: whatever it chooses for them is a match.
bool is_generic(const std::string& squeezed) {
    return squeezed == "sans" || squeezed == "sansserif" || squeezed == "serif" ||
           squeezed == "monospace" || squeezed == "mono";
}

FT_Library ft() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

bool fc_ready() {
    // fontconfig's own caches are freed at exit, so leak checkers stay quiet.
    static bool ok = [] {
        const bool r = FcInit();
        if (r) atexit(FcFini);
        return r;
    }();
    return ok;
}

// The installed font file for a family and weight, or false when fontconfig
// would only substitute another family.
bool ask_fontconfig(const std::string& family, bool bold, std::string& file, int& index,
                    bool& is_bold) {
    if (!fc_ready() || family.empty()) return false;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!match) return false;
    bool ok = is_generic(squeeze(family));
    FcChar8* fam = nullptr;
    for (int i = 0; !ok && FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        ok = squeeze(reinterpret_cast<const char*>(fam)) == squeeze(family);
    FcChar8* path = nullptr;
    if (ok && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        int idx = 0, weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_INDEX, 0, &idx);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        index = idx;
        is_bold = weight >= FC_WEIGHT_DEMIBOLD;
    } else {
        ok = false;
    }
    FcPatternDestroy(match);
    return ok;
}

// fontconfig's answers do not change while we run, and asking is most of
// the cost of opening a font: the app opens its three fonts again at every
// new layout.
bool resolve(const std::string& family, bool bold, std::string& file, int& index, bool& is_bold) {
    struct answer {
        bool ok = false;
        std::string file;
        int index = 0;
        bool is_bold = false;
    };
    static std::map<std::pair<std::string, bool>, answer> answers;
    const auto key = std::make_pair(family, bold);
    auto it = answers.find(key);
    if (it == answers.end()) {
        if (answers.size() >= 256) answers.clear();  // bounded, whatever names come
        answer a;
        a.ok = ask_fontconfig(family, bold, a.file, a.index, a.is_bold);
        it = answers.emplace(key, std::move(a)).first;
    }
    if (!it->second.ok) return false;
    file = it->second.file;
    index = it->second.index;
    is_bold = it->second.is_bold;
    return true;
}

const glyph* glyph_of(font_data* d, uint32_t index);
uint32_t glyph_index(font_data* d, uint32_t cp);

std::unique_ptr<font_data> load(const std::string& name, int size) {
    std::string family, file;
    bool bold = false, is_bold = false;
    int index = 0;
    parse_name(name, family, bold);
    if (!ft() || !resolve(family, bold, file, index, is_bold)) return nullptr;
    const bool synth_bold = bold && !is_bold;
    // Loading a face and rendering its glyphs again at every layout cost
    // more than the drawing; they are kept for the run (a bounded number).
    using face_key = std::tuple<std::string, int, int, bool>;
    static std::map<face_key, std::shared_ptr<font_data::face_data>> faces;
    const face_key key{file, index, size, synth_bold};
    auto it = faces.find(key);
    const bool fresh = it == faces.end();
    if (fresh) {
        auto f = std::make_shared<font_data::face_data>();
        if (FT_New_Face(ft(), file.c_str(), index, &f->face) != 0) {
            f->face = nullptr;
            return nullptr;
        }
        if (FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(size)) != 0) return nullptr;
        if (faces.size() >= 64) faces.clear();
        it = faces.emplace(key, std::move(f)).first;
    }
    auto d = std::make_unique<font_data>();
    d->shared = it->second;
    d->name = name;
    d->synth_bold = synth_bold;
    d->ascent = int((d->shared->face->size->metrics.ascender + 32) >> 6);
    d->line_height = int((d->shared->face->size->metrics.height + 32) >> 6);
    if (fresh && st().opt.glyphs_ahead) {
        for (uint32_t cp = 0x20; cp < 0x7F; ++cp) glyph_of(d.get(), glyph_index(d.get(), cp));
        for (uint32_t cp = 0x401; cp < 0x452; ++cp) glyph_of(d.get(), glyph_index(d.get(), cp));
    }
    return d;
}

const glyph* glyph_of(font_data* d, uint32_t index) {
    auto it = d->shared->glyphs.find(index);
    if (it != d->shared->glyphs.end()) return &it->second;
    glyph g;
    FT_GlyphSlot slot = d->shared->face->glyph;
    if (FT_Load_Glyph(d->shared->face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) == 0) {
        if (d->synth_bold) FT_GlyphSlot_Embolden(slot);
        g.advance = int(slot->advance.x);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& bm = slot->bitmap;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.w = int(bm.width);
            g.h = int(bm.rows);
            g.alpha.resize(size_t(g.w) * g.h);
            for (int y = 0; y < g.h; ++y)
                memcpy(&g.alpha[size_t(y) * g.w], bm.buffer + ptrdiff_t(y) * bm.pitch, g.w);
        }
    }
    // Keeps the cache bounded whatever text the app draws.
    if (d->shared->glyphs.size() > 4096) d->shared->glyphs.clear();
    return &(d->shared->glyphs[index] = std::move(g));
}

uint32_t glyph_index(font_data* d, uint32_t cp) {
    uint32_t gi = FT_Get_Char_Index(d->shared->face, cp);
    if (gi == 0 && cp != replacement_char)
        gi = FT_Get_Char_Index(d->shared->face, replacement_char);
    // Else the font's own mark for a missing glyph (.notdef, index 0).
    return gi;
}

// Walks one line, calling f(glyph, pen x in 26.6) for each glyph.
template <class F>
int walk(font_data* d, const char* s, size_t n, F&& f) {
    int64_t pen = 0;
    uint32_t prev = 0;
    const bool kern = FT_HAS_KERNING(d->shared->face);
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    for (size_t i = 0; i < n;) {
        const uint32_t cp = utf8_next(u, n, &i);
        const uint32_t gi = glyph_index(d, cp);
        if (kern && prev && gi) {
            FT_Vector k;
            if (FT_Get_Kerning(d->shared->face, prev, gi, FT_KERNING_DEFAULT, &k) == 0) pen += k.x;
        }
        const glyph* g = glyph_of(d, gi);
        f(*g, pen);
        pen += g->advance;
        prev = gi;
        if (pen > (int64_t(1) << 40)) break;
    }
    return int(std::min<int64_t>((pen + 32) >> 6, INT32_MAX));
}

#endif  // QUARN_HOST_FONTS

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
    return d ? d->ascent : 0;
}

int font_line_height(inkview_font* f) {
    font_data* d = data_of(f);
    return d ? d->line_height : 0;
}

int text_width(inkview_font* f, const char* s, size_t n) {
#ifdef QUARN_HOST_FONTS
    font_data* d = data_of(f);
    if (!d || !d->shared) return 0;
    return walk(d, s, n, [](const glyph&, int64_t) {});
#else
    (void)f;
    (void)s;
    (void)n;
    return 0;
#endif
}

void draw_text_line(surface& s, const rect& clip, inkview_font* f, int x, int baseline,
                    uint8_t grey, const char* text, size_t n) {
#ifdef QUARN_HOST_FONTS
    font_data* d = data_of(f);
    if (!d || !d->shared) return;
    const rect c = clip_rect(clip.x, clip.y, clip.w, clip.h, {0, 0, s.w, s.h});
    if (c.w == 0) return;
    walk(d, text, n, [&](const glyph& g, int64_t pen) {
        const int64_t gx = x + ((pen + 32) >> 6) + g.left, gy = int64_t(baseline) - g.top;
        // The part of the glyph inside the clip, found once per glyph.
        const int64_t j0 = std::max<int64_t>(0, c.y - gy);
        const int64_t j1 = std::min<int64_t>(g.h, int64_t(c.y) + c.h - gy);
        const int64_t i0 = std::max<int64_t>(0, c.x - gx);
        const int64_t i1 = std::min<int64_t>(g.w, int64_t(c.x) + c.w - gx);
        for (int64_t j = j0; j < j1; ++j) {
            const uint8_t* alpha = g.alpha.data() + size_t(j) * g.w;
            if (i1 > i0)
                blend_row(s.px + size_t(gy + j) * s.w + size_t(gx + i0), alpha + i0,
                          size_t(i1 - i0), grey);
        }
    });
#else
    (void)s;
    (void)clip;
    (void)f;
    (void)x;
    (void)baseline;
    (void)grey;
    (void)text;
    (void)n;
#endif
}

inkview_font* ui_font(int size, bool bold) {
#ifdef QUARN_HOST_FONTS
    if (st().opt.no_fonts) return nullptr;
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
    open_font of;
    of.rec = std::make_unique<inkview_font>();
    of.rec->size = size;
    of.rec->height = d->line_height;
    of.rec->impl = d.get();
    of.data = std::move(d);
    inkview_font* rec = of.rec.get();
    own.emplace(key, std::move(of));
    return rec;
#else
    (void)size;
    (void)bold;
    return nullptr;
#endif
}

}  // namespace detail

using namespace detail;

namespace {
std::vector<std::string> list_families();
}

bool can_draw_text() {
#ifdef QUARN_HOST_FONTS
    return true;
#else
    return false;
#endif
}

std::vector<std::string> installed_families() {
    // fontconfig's list is slow to build and does not change while we run;
    // the app asks for it whenever no named font opens.
    static const std::vector<std::string> families = list_families();
    return families;
}

namespace {
std::vector<std::string> list_families() {
    std::vector<std::string> out;
#ifdef QUARN_HOST_FONTS
    if (!fc_ready()) return out;
    FcPattern* pat = FcPatternCreate();
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
    FcFontSet* fs = (pat && os) ? FcFontList(nullptr, pat, os) : nullptr;
    if (fs) {
        for (int i = 0; i < fs->nfont; ++i) {
            FcChar8* fam = nullptr;
            FcBool scalable = FcFalse;
            FcPatternGetBool(fs->fonts[i], FC_SCALABLE, 0, &scalable);
            if (scalable && FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch)
                out.emplace_back(reinterpret_cast<const char*>(fam));
        }
        FcFontSetDestroy(fs);
    }
    if (os) FcObjectSetDestroy(os);
    if (pat) FcPatternDestroy(pat);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    // fontconfig's everyday sans first: it is the one a last resort should get.
    if (FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"))) {
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult res = FcResultNoMatch;
        if (FcPattern* m = FcFontMatch(nullptr, p, &res)) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch) {
                auto it = std::find(out.begin(), out.end(), reinterpret_cast<const char*>(fam));
                if (it != out.end()) std::rotate(out.begin(), it, it + 1);
            }
            FcPatternDestroy(m);
        }
        FcPatternDestroy(p);
    }
#endif
    return out;
}
}  // namespace

}  // namespace ivhost

using namespace ivhost;
using namespace ivhost::detail;

// The record is ours here, so the height it reports is used.
int32_t font_line_height(const inkview_font* font, int32_t size) {
    return font != nullptr && font->height > 0 ? font->height : size;
}

extern "C" {

inkview_font* OpenFont(const char* name, int size, int antialias) {
    draw_logged("OpenFont", {size, antialias}, name);
    if (!name || size < 1 || size > 2048 || st().opt.no_fonts) return nullptr;
    const auto& refused = st().refused_fonts;
    if (std::find(refused.begin(), refused.end(), name) != refused.end()) return nullptr;
#ifdef QUARN_HOST_FONTS
    std::unique_ptr<font_data> d = load(name, size);
    if (!d) return nullptr;
#else
    auto d = std::make_unique<font_data>();
    d->name = name;
    d->ascent = size * 4 / 5;
    d->line_height = size * 115 / 100;
#endif
    open_font of;
    of.rec = std::make_unique<inkview_font>();
    of.rec->size = size;
    of.rec->height = st().forced_line_height != -1 ? st().forced_line_height : d->line_height;
    of.rec->impl = d.get();
    of.data = std::move(d);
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
    families_cache = st().opt.no_fonts ? std::vector<std::string>() : installed_families();
    families_ptrs.clear();
    for (auto& f : families_cache) families_ptrs.push_back(f.c_str());
    if (families_ptrs.empty()) return nullptr;
    families_ptrs.push_back(nullptr);
    return families_ptrs.data();
}

void SetFont(inkview_font* font, int color) {
    const bool known = font_is_open(font);
    if (st().draw_log_on)
        draw_logged("SetFont", {color}, known ? font_name(font).c_str() : nullptr);
    current.font = known ? font : nullptr;
    current.grey = grey_of(color);
}

int DrawTextRect(int x, int y, int w, int h, const char* text, int flags) {
    if (st().draw_log_on) draw_logged("DrawTextRect", {x, y, w, h, flags}, text);
    if (!text || w < 1 || h < 1 || !current.font) return 0;
    inkview_font* f = current.font;
    state& s = st();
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
    const int64_t lh = std::max(1, font_line_height(f));
    const int64_t total = lh * int64_t(lines.size());
    int64_t top = y;
    if (flags & TEXT_VALIGN_MIDDLE)
        top = y + (h - total) / 2;
    else if (flags & 0x40)
        top = y + h - total;
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int tw = text_width(f, lines[i].first, lines[i].second);
        widest = std::max(widest, tw);
        int64_t lx = x;
        if (flags & TEXT_ALIGN_CENTER)
            lx = x + (int64_t(w) - tw) / 2;
        else if (flags & 0x04)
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
