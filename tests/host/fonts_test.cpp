// Fonts: which names resolve, line heights, centred and clipped UTF-8 text.
#include <cctype>

#include "stand_in_support.h"

using namespace stand_in_test;

namespace {

struct name_case {
    const char* name;
    bool opens;
};

class FontNames : public StandIn, public ::testing::WithParamInterface<name_case> {};

TEST_P(FontNames, OpenOnlyWhenTheFamilyIsInstalled) {
    const name_case c = GetParam();
    inkview_font* f = OpenFont(c.name, 20, 1);
    EXPECT_EQ(f != nullptr, c.opens) << c.name;
    if (f) {
        EXPECT_EQ(f->size, 20);
        EXPECT_GE(f->height, 20);
        EXPECT_LE(f->height, 40);
    }
    CloseFont(f);
}

// Liberation and DejaVu are installed; Droid and Arial are not (fontconfig
// would substitute Liberation Sans for Arial, which must not count). A font
// is named by its file name without ".ttf", or by one of the names the game
// asks for. The packages' other faces (Serif, Mono) never open, so that what
// a machine has besides cannot change what the game draws.
INSTANTIATE_TEST_SUITE_P(
    Names, FontNames,
    ::testing::Values(
        name_case{"LiberationSans", true}, name_case{"Liberation Sans", true},
        name_case{"Liberation Sans Bold", true}, name_case{"LiberationSans-Bold", true},
        name_case{"liberationsans", true}, name_case{"LiberationSans-Regular", true},
        name_case{"DejaVuSans", true}, name_case{"DejaVuSans-Bold", true},
        name_case{"DejaVu Sans Bold", true}, name_case{"Sans", true}, name_case{"DroidSans", false},
        name_case{"DroidSans-Bold", false}, name_case{"Arial", false},
        name_case{"Helvetica", false}, name_case{"NoSuchFontAtAll", false}, name_case{"", false},
        name_case{"-Bold", false}, name_case{"LiberationSans-Regular.ttf", false},
        name_case{"LiberationSerif-Regular", false}, name_case{"LiberationMono-Bold", false},
        name_case{"DejaVuSansMono", false}, name_case{"DejaVuSerif-Bold", false},
        name_case{"DejaVuSans-ExtraLight", false},
        name_case{"../liberation2/LiberationSans-Regular", false},
        name_case{"/usr/share/fonts/truetype/dejavu/DejaVuSans", false}),
    [](const auto& info) {
        // The font name itself, spaces and hyphens as '_'.
        std::string n = *info.param.name ? info.param.name : "empty";
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// What a name draws, as a picture of a few letters of both languages.
std::vector<uint8_t> drawn_by(const char* name, int size) {
    ClearScreen();
    inkview_font* f = OpenFont(name, size, 1);
    if (!f) return {};
    SetFont(f, 0x000000);
    DrawTextRect(0, 100, 600, 100, "Best 12:59 Новая игра?", 0x22);
    CloseFont(f);
    return std::vector<uint8_t>(ivhost::image(), ivhost::image() + 600 * 800);
}

// The game's names open the faces fontconfig matched them to, and the
// overlays' "Sans" the everyday DejaVu Sans.
TEST_F(StandIn, NamesOpenTheFacesOfTheirFiles) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"LiberationSans", "LiberationSans-Regular"},
        {"Liberation Sans", "LiberationSans-Regular"},
        {"Liberation Sans Bold", "LiberationSans-Bold"},
        {"DejaVu Sans", "DejaVuSans"},
        {"Sans", "DejaVuSans"},
        {"Sans Bold", "DejaVuSans-Bold"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> by_name = drawn_by(c.name, 30), by_file = drawn_by(c.file, 30);
        ASSERT_FALSE(by_name.empty()) << c.name;
        EXPECT_TRUE(by_name == by_file) << c.name << " is not " << c.file;
    }
    EXPECT_FALSE(drawn_by("LiberationSans", 30) == drawn_by("LiberationSans-Bold", 30));
    EXPECT_FALSE(drawn_by("LiberationSans", 30) == drawn_by("DejaVuSans", 30));
}

// The line heights the layout has always had: the face's ascent, descent
// and gap, rounded as FreeType rounds them.
TEST_F(StandIn, LineHeightsAreTheFacesOwn) {
    const struct {
        const char* name;
        int size, height;
    } cases[] = {
        {"LiberationSans", 10, 12},      {"LiberationSans", 18, 21},
        {"LiberationSans-Bold", 24, 28}, {"LiberationSans-Bold", 30, 35},
        {"LiberationSans-Bold", 39, 45}, {"LiberationSans-Bold", 50, 58},
        {"DejaVuSans", 131, 153},        {"DejaVuSans-Bold", 44, 51},
    };
    for (const auto& c : cases) {
        inkview_font* f = OpenFont(c.name, c.size, 1);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(f->height, c.height) << c.name << " " << c.size;
        CloseFont(f);
    }
}

TEST_F(StandIn, BadArgumentsAndRefusedNamesGiveNoFont) {
    EXPECT_EQ(OpenFont(nullptr, 20, 1), nullptr);
    EXPECT_EQ(OpenFont("LiberationSans", 0, 1), nullptr);
    EXPECT_EQ(OpenFont("LiberationSans", -5, 1), nullptr);
    ivhost::set_refused_font_names({"LiberationSans"});
    EXPECT_EQ(OpenFont("LiberationSans", 20, 1), nullptr);
    inkview_font* other = OpenFont("Liberation Sans", 20, 1);  // only the exact name
    EXPECT_NE(other, nullptr);
    CloseFont(other);
}

// The app is told no height, as on a reader, unless a test asks for one;
// the face's own stays the record's for the stand-in's drawing.
TEST_F(StandIn, ReportedLineHeightIsNoneUnlessSet) {
    inkview_font* f = OpenFont("LiberationSans", 20, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(font_reported_height(f), 0);
    ivhost::set_reported_line_height(27);
    inkview_font* g = OpenFont("LiberationSans", 20, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(font_reported_height(g), 27);
    EXPECT_EQ(font_reported_height(f), 0);  // fixed when it was opened
    EXPECT_EQ(g->height, f->height);
    EXPECT_GT(g->height, 20);
    ivhost::set_reported_line_height(0);
    EXPECT_EQ(font_reported_height(nullptr), 0);
    CloseFont(f);
    CloseFont(g);
}

// The stand-in keeps at most 64 faces and then starts afresh: a font the
// app holds keeps drawing, and a face made again draws the same.
TEST_F(StandIn, FacesMadeAgainDrawTheSameText) {
    const std::vector<uint8_t> first = drawn_by("DejaVuSans-Bold", 33);
    inkview_font* held = OpenFont("LiberationSans", 33, 1);
    ASSERT_NE(held, nullptr);
    // More than 64 faces.
    for (const char* name : {"DejaVuSans-Bold", "LiberationSans-Regular"})
        for (int size = 8; size < 42; ++size) CloseFont(OpenFont(name, size, 1));
    EXPECT_TRUE(drawn_by("DejaVuSans-Bold", 33) == first);
    ClearScreen();
    SetFont(held, 0x000000);
    DrawTextRect(0, 100, 600, 100, "Best 12:59", 0x22);
    EXPECT_GT(dark_pixels(ivhost::image(), 0, 100, 600, 100), 0);
    EXPECT_LT(dark_pixels(ivhost::image(), 0, 100, 600, 100), 600 * 100);
    CloseFont(held);
}

TEST_F(StandIn, EnumFontsListsTheNamedFilesThatOpen) {
    const char** names = EnumFonts();
    ASSERT_NE(names, nullptr);
    std::vector<std::string> listed;
    for (const char** n = names; *n; ++n) {
        listed.push_back(*n);
        inkview_font* f = OpenFont(*n, 16, 1);
        EXPECT_NE(f, nullptr) << *n;
        CloseFont(f);
    }
    // The first, the app's last resort, is the everyday sans face; nothing
    // else the font folders hold is listed.
    EXPECT_EQ(listed, (std::vector<std::string>{"DejaVuSans", "DejaVuSans-Bold",
                                                "LiberationSans-Bold", "LiberationSans-Regular"}));
    opt.no_fonts = true;
    ivhost::reset(opt);
    EXPECT_EQ(EnumFonts(), nullptr);
    EXPECT_EQ(OpenFont("DejaVuSans", 16, 1), nullptr);
}

// Bounding box of the dark pixels of the image.
struct box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
box ink_box(uint8_t below = 200) {
    box b;
    for (int y = 0; y < ivhost::height(); ++y)
        for (int x = 0; x < ivhost::width(); ++x)
            if (img(x, y) < below) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

TEST_F(StandIn, TextIsCentredInItsBoxInBothLanguages) {
    inkview_font* f = OpenFont("LiberationSans", 30, 1);
    ASSERT_NE(f, nullptr);
    for (const char* text : {"New game", "Новая игра", "8"}) {
        ClearScreen();
        SetFont(f, 0x000000);
        DrawTextRect(100, 200, 400, 100, text, 0x22);
        const box b = ink_box();
        ASSERT_FALSE(b.empty()) << text;
        EXPECT_NEAR((b.x0 + b.x1) / 2.0, 300, 3) << text;
        EXPECT_NEAR((b.y0 + b.y1) / 2.0, 250, 8) << text;
        EXPECT_GE(b.x0, 100);
        EXPECT_LE(b.x1, 499);
    }
    // Antialiased: the edges hold greys between black and white.
    int greys = 0;
    for (int y = 200; y < 300; ++y)
        for (int x = 100; x < 500; ++x) greys += img(x, y) > 0 && img(x, y) < 255;
    EXPECT_GT(greys, 0);
    CloseFont(f);
}

TEST_F(StandIn, TextTakesTheColourOfSetFont) {
    inkview_font* f = OpenFont("LiberationSans-Bold", 40, 1);
    ASSERT_NE(f, nullptr);
    FillArea(0, 0, 600, 100, 0x000000);
    SetFont(f, 0xFFFFFF);
    DrawTextRect(0, 0, 600, 100, "Ж", 0x22);
    int white = 0;
    for (int x = 0; x < 600; ++x)
        for (int y = 0; y < 100; ++y) white += img(x, y) == 255;
    EXPECT_GT(white, 50);
    CloseFont(f);
}

// OpenFont's third argument: with 0 every pixel of the text is the colour
// or untouched.
TEST_F(StandIn, AntialiasingFollowsOpenFont) {
    for (int antialias = 0; antialias < 2; ++antialias) {
        ClearScreen();
        inkview_font* f = OpenFont("LiberationSans", 30, antialias);
        ASSERT_NE(f, nullptr);
        SetFont(f, 0x000000);
        DrawTextRect(100, 200, 400, 100, "Новая игра 8", 0x22);
        int greys = 0, blacks = 0;
        for (int y = 200; y < 300; ++y)
            for (int x = 100; x < 500; ++x) {
                greys += img(x, y) > 0 && img(x, y) < 255;
                blacks += img(x, y) == 0;
            }
        EXPECT_GT(blacks, 100) << antialias;
        if (antialias)
            EXPECT_GT(greys, 100);
        else
            EXPECT_EQ(greys, 0);
        CloseFont(f);
    }
}

TEST_F(StandIn, TextIsClippedToItsBoxAndTheScreen) {
    inkview_font* f = OpenFont("LiberationSans", 60, 1);
    ASSERT_NE(f, nullptr);
    SetFont(f, 0x000000);
    DrawTextRect(200, 300, 40, 20, "Огромное WWWW", 0x22);
    const box b = ink_box(255);
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x0, 200);
    EXPECT_LE(b.x1, 239);
    EXPECT_GE(b.y0, 300);
    EXPECT_LE(b.y1, 319);
    ClearScreen();
    DrawTextRect(-100, -30, 300, 60, "WWWWWWWW", 0x22);  // partly off screen
    DrawTextRect(550, 770, 400, 100, "WWWWWWWW", 0x22);
    EXPECT_FALSE(ink_box().empty());
    CloseFont(f);
}

TEST_F(StandIn, MalformedUtf8IsDrawnAsAMarkAndNeverCrashes) {
    inkview_font* f = OpenFont("LiberationSans", 24, 1);
    ASSERT_NE(f, nullptr);
    const char* cases[] = {
        "\xff",     "\xc3",         "ab\xe2\x82",    "\xed\xa0\x80", "\xf4\x90\x80\x80",
        "\xc0\xaf", "\x80\x80\x80", "ok\xf0\x9f\x98"};
    for (const char* t : cases) {
        ClearScreen();
        SetFont(f, 0x000000);
        DrawTextRect(0, 0, 600, 100, t, 0x22);
        EXPECT_FALSE(ink_box().empty()) << "something is shown for the bad bytes";
    }
    std::string many(20000, '\xe0');
    DrawTextRect(0, 0, 600, 100, many.c_str(), 0x22);
    DrawTextRect(0, 0, 600, 100, "", 0x22);
    DrawTextRect(0, 0, 600, 100, nullptr, 0x22);
    CloseFont(f);
}

TEST_F(StandIn, ClosedOrUnknownFontsDrawNothing) {
    inkview_font* f = OpenFont("LiberationSans", 24, 1);
    ASSERT_NE(f, nullptr);
    SetFont(f, 0);
    CloseFont(f);
    DrawTextRect(0, 0, 600, 100, "Hello", 0x22);  // the closed font was dropped
    CloseFont(f);                                 // closing twice is harmless
    inkview_font fake{20, 20, 0, nullptr};
    SetFont(&fake, 0);
    DrawTextRect(0, 0, 600, 100, "Hello", 0x22);
    EXPECT_TRUE(ink_box(255).empty());
}

}  // namespace
