// Screen layout on worked screens and across the range of reader screens,
// and how the three fonts are opened and kept.
#include "render_support.h"

#include <algorithm>
#include <string>

using namespace rt;

namespace {

// Private to this file through the unnamed namespace. The layout tests set its size with
// blank_board before each layout they check.
game_state g_board;

struct board_size {
    int32_t cols, rows;
};
// The expert board is wider than high and the last one higher than wide, so the sweep meets cells
// limited by the screen's width as well as by its height.
const board_size k_boards[] = {{9, 9}, {16, 16}, {30, 16}, {24, 32}};

// One screen and board with the results expected from layout_screen. Divisions drop the remainder,
// and a hint_y of 0 means that no hint is shown.
struct worked_case {
    const char* name;
    int w, h;
    board_size board;
    int header_h, button_w, button_h, bx[3];
    int cell, board_x, board_y, board_w, board_h, hint_y;
    // The sizes agree with three fifths of the cell and two fifths of the header: 65 gives 39, and
    // 61 gives 24. An 8-pixel cell would give 4, so the floor of 8 applies there.
    int fonts[3];  // sizes asked for: cell, header, hint
};

// clang-format off
const worked_case k_worked[] = {
    {"600x800 beginner", 600, 800, {9, 9}, 61, 63, 53, {4, 268, 533},
     65, 7, 138, 585, 585, 751, {39, 24, 18}},
    {"600x800 intermediate", 600, 800, {16, 16}, 61, 63, 53, {4, 268, 533},
     37, 4, 134, 592, 592, 753, {22, 24, 18}},
    {"600x800 expert", 600, 800, {30, 16}, 61, 63, 53, {4, 268, 533},
     19, 15, 278, 570, 304, 681, {11, 24, 18}},
    {"600x800 huge", 600, 800, {24, 32}, 61, 63, 53, {4, 268, 533},
     22, 36, 78, 528, 704, 0, {13, 24, 18}},
    {"800x600 beginner", 800, 600, {9, 9}, 46, 45, 38, {4, 377, 751},
     60, 130, 53, 540, 540, 0, {36, 18, 18}},
    // 1430 / 13 is 110 exactly; greater quotients are clamped to it.
    {"600x1430 beginner", 600, 1430, {9, 9}, 110, 122, 102, {4, 239, 474},
     65, 7, 477, 585, 585, 1236, {39, 44, 18}},
    {"1072x1448 huge", 1072, 1448, {24, 32}, 110, 122, 102, {4, 475, 946},
     41, 44, 123, 984, 1312, 0, {24, 44, 18}},
    {"1650x2200 beginner", 1650, 2200, {9, 9}, 110, 122, 102, {4, 764, 1524},
     72, 501, 831, 648, 648, 1829, {43, 44, 18}},
    // The 8-pixel floor: the board runs off the left edge; -41 / 2 is -20.
    {"199x300 expert", 199, 300, {30, 16}, 46, 45, 38, {4, 77, 150},
     8, -20, 109, 240, 128, 258, {8, 18, 18}},
    // The floor and the board_y floor: (300 - 46 - 256) / 2 = -1, so header_h + 4.
    {"240x300 huge", 240, 300, {24, 32}, 46, 45, 38, {4, 97, 191},
     8, 24, 50, 192, 256, 0, {8, 18, 18}},
    // (308 - 46 - 256) / 2 = 3: header_h + 3 is still too close.
    {"240x308 huge", 240, 308, {24, 32}, 46, 45, 38, {4, 97, 191},
     8, 24, 50, 192, 256, 0, {8, 18, 18}},
};
// clang-format on

class layout_worked : public ::testing::TestWithParam<worked_case> {
  protected:
    // The next case must start with empty font slots. The last three cases share a cell of 8 and a
    // header of 46, so fonts left open would be kept and no OpenFont call would be there to read
    // the sizes from.
    void TearDown() override { close_fonts(); }
};

TEST_P(layout_worked, geometry_and_font_sizes) {
    const worked_case& k = GetParam();
    start_screen(k.w, k.h);
    blank_board(&g_board, k.board.cols, k.board.rows);
    // Logging starts before the layout because the font sizes are read from the OpenFont calls it
    // makes.
    ivhost::set_draw_log(true);
    layout_screen(&g_board);
    const screen_layout* l = get_layout();
    EXPECT_EQ(l->screen_w, k.w);
    EXPECT_EQ(l->screen_h, k.h);
    EXPECT_EQ(l->header_h, k.header_h);
    EXPECT_EQ(l->button_w, k.button_w);
    EXPECT_EQ(l->button_h, k.button_h);
    EXPECT_EQ(l->button_y, 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(l->button_x[i], k.bx[i]) << "button " << i;
    EXPECT_EQ(l->cell_size, k.cell);
    EXPECT_EQ(l->board_x, k.board_x);
    EXPECT_EQ(l->board_y, k.board_y);
    EXPECT_EQ(l->board_w, k.board_w);
    EXPECT_EQ(l->board_h, k.board_h);
    EXPECT_EQ(l->hint_y, k.hint_y);
    EXPECT_EQ(l->fonts_cell_size, k.cell);
    EXPECT_EQ(l->fonts_header_h, k.header_h);

    // Cell, header and hint font, in this order, at their sizes.
    if (ivhost::installed_families().empty()) return;
    // Only the first name of each list is counted. A slot whose first name fails goes on through
    // the list at the same size, and those further tries add nothing here.
    std::vector<int> sizes;
    for (const auto& c : ivhost::draw_log()) {
        if (c.op == "OpenFont" &&
            (c.text == bold_font_names[0] || c.text == regular_font_names[0])) {
            sizes.push_back(c.args[0]);
        }
    }
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], k.fonts[0]);
    // The hint and header sizes are read from the end, since the hint font is opened last and the
    // header font just before it.
    EXPECT_EQ(sizes[sizes.size() - 1], k.fonts[2]);
    EXPECT_EQ(sizes[sizes.size() - 2], k.fonts[1]);
}

INSTANTIATE_TEST_SUITE_P(screens, layout_worked, ::testing::ValuesIn(k_worked),
                         [](const ::testing::TestParamInfo<worked_case>& i) {
                             std::string n = i.param.name;
                             for (char& ch : n) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // the space in "600x800 beginner" is replaced. The cast matters
                                 // because isalnum is undefined for a negative char.
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

// The layout written out once more, plainly, for the sweep below.
struct model {
    int header_h, button_w, button_h, cell, board_x, board_y, hint_y;
};

// For 600x800 with 9x9 cells the header is 61 and the fit is the smaller of 731 / 9 = 81 and 592 /
// 9 = 65. The board is then 585 wide and high and starts at x 7 and y 61 + 77 = 138, which leaves
// 77 below it and puts the hint at 138 + 585 + 38 - 10 = 751.
model expected_layout(int w, int h, int cols, int rows) {
    model m;
    m.header_h = std::clamp(h / 13, 46, 110);
    m.button_h = m.header_h - 8;
    m.button_w = 6 * m.button_h / 5;
    // Taking 8 from each direction leaves at least 4 pixels on either side of a board whose cell
    // is not floored, enough for the 2-pixel frame the sweep checks.
    const int fit = std::min((h - m.header_h - 8) / rows, (w - 8) / cols);
    m.cell = std::clamp(fit, 8, 72);
    // These are the board's width and height in pixels; the button's width is m.button_w.
    const int bw = cols * m.cell, bh = rows * m.cell;
    m.board_x = (w - bw) / 2;
    m.board_y = std::max(m.header_h + (h - m.header_h - bh) / 2, m.header_h + 4);
    const int below = h - m.board_y - bh;
    // A strip of 40 pixels still gets a hint, one of 39 does not. The position is the middle of
    // the strip moved up by 10.
    m.hint_y = below >= 40 ? m.board_y + bh + below / 2 - 10 : 0;
    return m;
}

TEST(layout_sweep, screens_from_300x400_to_1650x2200_both_ways_on_every_board) {
    // No font needs to open for the geometry, and refusing them keeps it quick.
    std::vector<std::string> refused(regular_font_names, regular_font_names + REGULAR_FONT_COUNT);
    // Both name lists and the installed families have to be refused, because a slot that fails on
    // its whole list falls back to the first installed font.
    refused.insert(refused.end(), bold_font_names, bold_font_names + BOLD_FONT_COUNT);
    for (const std::string& f : ivhost::installed_families()) refused.push_back(f);
    // The regimes the sweep must reach, by the model's own reckoning.
    bool capped = false, hint_shown = false, hint_left_out = false;
    // This gives 31 by 39 screens, each in both orientations and with four boards, 9672 layouts in
    // all. The asserts stop at the first mismatch, and the text in where names the screen and
    // board.
    for (int a = 300; a <= 1650; a += 45) {
        for (int b = 400; b <= 2200; b += 47) {
            for (int turn = 0; turn < 2; ++turn) {
                const int w = turn == 0 ? a : b, h = turn == 0 ? b : a;
                start_screen(w, h);
                ivhost::set_refused_font_names(refused);
                for (const board_size& bs : k_boards) {
                    blank_board(&g_board, bs.cols, bs.rows);
                    layout_screen(&g_board);
                    const screen_layout* l = get_layout();
                    const model m = expected_layout(w, h, bs.cols, bs.rows);
                    const std::string where = std::to_string(w) + "x" + std::to_string(h) +
                                              " board " + std::to_string(bs.cols) + "x" +
                                              std::to_string(bs.rows);
                    ASSERT_EQ(l->header_h, m.header_h) << where;
                    ASSERT_EQ(l->button_w, m.button_w) << where;
                    ASSERT_EQ(l->button_h, m.button_h) << where;
                    ASSERT_EQ(l->cell_size, m.cell) << where;
                    ASSERT_EQ(l->board_w, bs.cols * m.cell) << where;
                    ASSERT_EQ(l->board_h, bs.rows * m.cell) << where;
                    ASSERT_EQ(l->board_x, m.board_x) << where;
                    ASSERT_EQ(l->board_y, m.board_y) << where;
                    ASSERT_EQ(l->hint_y, m.hint_y) << where;
                    ASSERT_EQ(l->button_x[BAR_MENU], 4) << where;
                    ASSERT_EQ(l->button_x[BAR_NEW_GAME], (w - m.button_w) / 2) << where;
                    ASSERT_EQ(l->button_x[BAR_EXIT], w - 4 - m.button_w) << where;
                    // Where the cell is not floored the board and its frame
                    // fit between the header and the screen's edges.
                    if (m.cell > 8) {
                        ASSERT_GE(l->board_x - 2, 0) << where;
                        ASSERT_LE(l->board_x + l->board_w + 2, w) << where;
                        ASSERT_GE(l->board_y - 2, l->header_h) << where;
                        ASSERT_LE(l->board_y + l->board_h + 2, h) << where;
                    }
                    // The hint box stays on the screen, below the board.
                    if (l->hint_y != 0) {
                        ASSERT_LE(l->hint_y + 12, h) << where;
                        // The tightest case is a strip of exactly 40 pixels: the hint lies 20 - 10
                        // = 10 below the board, so its top, 12 higher, reaches 2 pixels into the
                        // board's last rows.
                        ASSERT_GE(l->hint_y - 12, l->board_y + l->board_h - 2) << where;
                    }
                    capped = capped || m.cell == 72;
                    hint_shown = hint_shown || m.hint_y != 0;
                    hint_left_out = hint_left_out || m.hint_y == 0;
                }
            }
        }
    }
    // Without these checks a change to the ranges or boards could leave a branch of the model
    // unvisited while the comparisons still pass.
    EXPECT_TRUE(capped);
    EXPECT_TRUE(hint_shown);
    EXPECT_TRUE(hint_left_out);
}

// ---- fonts -------------------------------------------------------------------

std::vector<std::string> names_of(const char* const* list, int n) {
    return std::vector<std::string>(list, list + n);
}
// The expected sequences are built from the real name lists, so adding or moving a name needs no
// change in the tests below.
const std::vector<std::string> k_bold = names_of(bold_font_names, BOLD_FONT_COUNT);
const std::vector<std::string> k_regular = names_of(regular_font_names, REGULAR_FONT_COUNT);

// Every name of both lists but "Sans", which ends both and always opens
// where any font is installed: each slot then walks its whole list.
std::vector<std::string> only_sans() {
    std::vector<std::string> out;
    for (const auto* list : {&k_bold, &k_regular}) {
        for (const std::string& s : *list) {
            if (s != "Sans") out.push_back(s);
        }
    }
    return out;
}

// The result is meant as a list of refusals: with it set, keep is the only name of the list that
// can open.
std::vector<std::string> all_but(const std::vector<std::string>& list, const std::string& keep) {
    std::vector<std::string> out;
    for (const std::string& s : list) {
        if (s != keep) out.push_back(s);
    }
    return out;
}

// Tests open_font_slot on a slot of its own, apart from the three in the layout. The expected
// calls come from tried(), the real ones from opened(), both as name and size in calling order.
class fonts : public ::testing::Test {
  protected:
    void SetUp() override {
        start_screen(600, 800);
        ivhost::set_draw_log(true);
        families_ = ivhost::installed_families();
        if (families_.empty()) GTEST_SKIP() << "no font installed";
    }
    void TearDown() override {
        close_fonts();
        // close_fonts deals with the layout's slots only, so the fixture closes its own. After a
        // skipped SetUp the handle is still null and there is nothing to close.
        if (slot_.handle != nullptr) CloseFont(slot_.handle);
    }
    // OpenFont calls as "name size".
    static lines opened() {
        lines out;
        for (const auto& c : ivhost::draw_log()) {
            if (c.op == "OpenFont") {
                // EXPECT is used because a fatal assertion needs a function returning void, and
                // this one returns the list.
                EXPECT_EQ(c.args.size(), 2u);
                EXPECT_EQ(c.args[1], 1) << "antialiasing";
                out.push_back(c.text + " " + std::to_string(c.args[0]));
            }
        }
        return out;
    }
    static lines tried(const std::vector<std::string>& names, int size) {
        lines out;
        for (const std::string& n : names) out.push_back(n + " " + std::to_string(size));
        return out;
    }
    std::vector<std::string> families_;
    font_slot slot_ = {nullptr, 0};
};

TEST_F(fonts, names_are_tried_in_list_order_until_one_opens) {
    const struct {
        int32_t bold;
        const std::vector<std::string>* list;
    } cases[] = {{1, &k_bold}, {0, &k_regular}};
    for (const auto& c : cases) {
        // Every name but the list's last, the generic "Sans", refuses.
        ivhost::set_refused_font_names(all_but(*c.list, "Sans"));
        ivhost::clear_draw_log();
        EXPECT_EQ(open_font_slot(&slot_, 20, c.bold), 1);
        EXPECT_NE(slot_.handle, nullptr);
        // In the second round the slot still holds the font from the first, so a CloseFont call is
        // logged too; opened() passes over it.
        EXPECT_EQ(opened(), tried(*c.list, 20)) << "bold " << c.bold;
        // A font open in the slot is closed before the next opening.
        ivhost::clear_draw_log();
        ivhost::set_refused_font_names({});
        EXPECT_EQ(open_font_slot(&slot_, 20, c.bold), 1);
        ASSERT_FALSE(ivhost::draw_log().empty());
        // The old font goes before any new one is tried, so the slot never holds on to two
        // handles.
        EXPECT_EQ(ivhost::draw_log().front().op, "CloseFont");
        EXPECT_EQ(logged({"CloseFont"}).size(), 1u);
    }
}

TEST_F(fonts, first_installed_font_is_the_last_resort) {
    ivhost::set_refused_font_names(k_bold);
    EXPECT_EQ(open_font_slot(&slot_, 30, 1), 1);
    // The whole bold list is tried first, "Sans" included, and the fallback then uses the same
    // size of 30.
    lines expected = tried(k_bold, 30);
    expected.push_back(families_[0] + " 30");
    EXPECT_EQ(opened(), expected);
    EXPECT_NE(slot_.handle, nullptr);
}

TEST_F(fonts, when_nothing_opens_the_slot_is_empty_and_keeps_its_height) {
    // The slot is filled first so that the failure has something to lose. Afterwards the old font
    // is closed and its handle gone, but the height stays that of size 30, neither 12 nor 0.
    ASSERT_EQ(open_font_slot(&slot_, 30, 0), 1);
    const int32_t height = slot_.height;
    std::vector<std::string> refused = k_regular;
    refused.push_back(families_[0]);
    ivhost::set_refused_font_names(refused);
    ivhost::clear_draw_log();
    EXPECT_EQ(open_font_slot(&slot_, 12, 0), 0);
    EXPECT_EQ(slot_.handle, nullptr);
    EXPECT_EQ(slot_.height, height);
    lines expected = tried(k_regular, 12);
    expected.push_back(families_[0] + " 12");  // only the first installed font
    EXPECT_EQ(opened(), expected);
    EXPECT_EQ(logged({"CloseFont"}).size(), 1u);
}

// The reader's font record cannot be read, so by default a font reports no
// height and the slot's height is the size asked for (after the floor of 8),
// as the reader build has it; a font made to report one gives that instead.
TEST_F(fonts, line_height_and_size_floor) {
    // A report of zero or less counts as none, so -5 with size 7 gives the floored size 8. A
    // positive report is taken as it is, even when smaller than the font: 1 for size 30.
    const struct {
        int reported;  // what the fonts report; 0 is the default
        int32_t size;
        int asked;  // size passed to OpenFont
        int32_t height;
    } cases[] = {
        {0, 5, 8, 8},   {0, 20, 20, 20},  {0, 39, 39, 39}, {-5, 7, 8, 8},
        {27, 5, 8, 27}, {45, 39, 39, 45}, {1, 30, 30, 1},
    };
    for (const auto& c : cases) {
        ivhost::set_reported_line_height(c.reported);
        ivhost::clear_draw_log();
        ASSERT_EQ(open_font_slot(&slot_, c.size, 1), 1);
        EXPECT_EQ(opened().front(), k_bold[0] + " " + std::to_string(c.asked));
        EXPECT_EQ(slot_.height, c.height) << "reported " << c.reported << " size " << c.size;
    }
    ivhost::set_reported_line_height(0);
}

// Nothing set: the stand-in answers as the reader does, whatever line height
// the face itself has (LiberationSans-Bold at 39 has one of 45).
TEST_F(fonts, a_fresh_stand_in_reports_no_height_as_the_reader_does) {
    for (int32_t size : {18, 24, 34, 39}) {
        ASSERT_EQ(open_font_slot(&slot_, size, 1), 1);
        EXPECT_EQ(slot_.height, size);
        EXPECT_EQ(font_reported_height(slot_.handle), 0);
    }
}

class layout_fonts : public fonts {
  protected:
    void SetUp() override {
        fonts::SetUp();
        // A skip in the base SetUp returns from that function only, so this line still runs, but
        // the test body does not. With 600x800 this board gives a cell of 65 and font sizes 39, 24
        // and 18.
        blank_board(&g_board, 9, 9);
    }
};

TEST_F(layout_fonts, opened_once_and_kept_while_nothing_changes) {
    ivhost::set_refused_font_names(only_sans());
    layout_screen(&g_board);
    lines expected = tried(k_bold, 39);
    append(&expected, tried(k_bold, 24));
    append(&expected, tried(k_regular, 18));
    EXPECT_EQ(opened(), expected);
    screen_layout* l = get_layout();
    ASSERT_NE(l->cell_font.handle, nullptr);
    ASSERT_NE(l->header_font.handle, nullptr);
    ASSERT_NE(l->hint_font.handle, nullptr);

    ivhost::clear_draw_log();
    layout_screen(&g_board);
    EXPECT_TRUE(logged(font_ops()).empty());

    // A font another screen opened into an empty slot survives too.
    CloseFont(l->header_font.handle);
    // CloseFont leaves the slot's handle as it was. It has to be cleared by hand, or
    // open_font_slot would close the same font a second time.
    l->header_font.handle = nullptr;
    ASSERT_EQ(open_font_slot(&l->header_font, 34, 1), 1);
    inkview_font* kept = l->header_font.handle;
    ivhost::clear_draw_log();
    layout_screen(&g_board);
    EXPECT_TRUE(logged(font_ops()).empty());
    // Size 34 is not the 24 the layout would ask for, yet the font stays. What decides is the
    // recorded cell size and header height and whether the cell font is open, not the font in this
    // slot.
    EXPECT_EQ(l->header_font.handle, kept);

    // A failed header font is not retried while the sizes stay and the
    // cell font is open.
    CloseFont(l->header_font.handle);
    l->header_font.handle = nullptr;
    ivhost::clear_draw_log();
    layout_screen(&g_board);
    EXPECT_TRUE(logged(font_ops()).empty());
    EXPECT_EQ(l->header_font.handle, nullptr);
}

// Only the cell font needs another size, 22 in place of 39. The header and hint fonts are still
// closed and opened again at their old 24 and 18, because the three are renewed together.
TEST_F(layout_fonts, new_sizes_reopen_all_three) {
    ivhost::set_refused_font_names(only_sans());
    layout_screen(&g_board);
    ivhost::clear_draw_log();
    blank_board(&g_board, 16, 16);  // cell 65 -> 37
    layout_screen(&g_board);
    EXPECT_EQ(logged({"CloseFont"}).size(), 3u);
    lines expected = tried(k_bold, 22);
    append(&expected, tried(k_bold, 24));
    append(&expected, tried(k_regular, 18));
    EXPECT_EQ(opened(), expected);
    EXPECT_EQ(get_layout()->fonts_cell_size, 37);
}

// Writes 46 into the record while the screen still gives a header of 61, so the next layout finds
// a mismatch. The cell size is asserted first to make the header height the only possible cause.
TEST_F(layout_fonts, a_new_header_height_alone_reopens_all_three) {
    ivhost::set_refused_font_names(only_sans());
    layout_screen(&g_board);
    screen_layout* l = get_layout();
    ASSERT_EQ(l->cell_size, 65);
    ASSERT_NE(l->cell_font.handle, nullptr);
    // Fonts made for the same cells under another header height.
    l->fonts_header_h = 46;
    ivhost::clear_draw_log();
    layout_screen(&g_board);
    EXPECT_EQ(logged({"CloseFont"}).size(), 3u);
    lines expected = tried(k_bold, 39);
    append(&expected, tried(k_bold, 24));
    append(&expected, tried(k_regular, 18));
    EXPECT_EQ(opened(), expected);
    EXPECT_EQ(l->fonts_header_h, 61);
}

TEST_F(layout_fonts, failed_cell_font_is_retried_at_every_layout) {
    std::vector<std::string> refused = k_bold;
    refused.push_back(families_[0]);
    ivhost::set_refused_font_names(refused);
    layout_screen(&g_board);
    screen_layout* l = get_layout();
    EXPECT_EQ(l->cell_font.handle, nullptr);
    EXPECT_EQ(l->header_font.handle, nullptr);
    // The sizes are recorded even though the opening failed. A comparison of sizes alone would
    // therefore not lead to another try; the empty cell slot does.
    EXPECT_EQ(l->fonts_cell_size, 65);
    EXPECT_EQ(l->fonts_header_h, 61);
    const size_t first = opened().size();
    ivhost::clear_draw_log();
    layout_screen(&g_board);
    // An equal number of calls shows that the whole round is repeated, the hint font included, and
    // not just the cell font.
    EXPECT_EQ(opened().size(), first);
    EXPECT_EQ(opened().front(), k_bold[0] + " 39");

    ivhost::set_refused_font_names({});
    ivhost::clear_draw_log();
    layout_screen(&g_board);
    EXPECT_NE(l->cell_font.handle, nullptr);
    EXPECT_NE(l->header_font.handle, nullptr);
}

TEST_F(layout_fonts, close_fonts_empties_the_slots_in_order) {
    screen_layout* l = get_layout();
    // Distinct fonts per slot, so the order of closing shows.
    ivhost::set_refused_font_names(k_bold);
    // With the whole bold list refused the cell slot falls back to the first installed font, while
    // the other two get "Sans". In the log of closings the cell font can thus be told apart and
    // must come first.
    ASSERT_EQ(open_font_slot(&l->cell_font, 20, 1), 1);
    ivhost::set_refused_font_names(only_sans());
    ASSERT_EQ(open_font_slot(&l->header_font, 20, 1), 1);
    ASSERT_EQ(open_font_slot(&l->hint_font, 18, 0), 1);
    const int32_t heights[3] = {l->cell_font.height, l->header_font.height, l->hint_font.height};
    ivhost::clear_draw_log();
    close_fonts();
    lines names;
    for (const auto& c : ivhost::draw_log()) {
        if (c.op == "CloseFont") names.push_back(c.text);
    }
    EXPECT_EQ(names, (lines{families_[0], "Sans", "Sans"}));
    EXPECT_EQ(l->cell_font.handle, nullptr);
    EXPECT_EQ(l->header_font.handle, nullptr);
    EXPECT_EQ(l->hint_font.handle, nullptr);
    // Closing clears the handles but keeps the heights, as a failed open_font_slot does. The
    // second close_fonts then finds only null handles and logs nothing.
    EXPECT_EQ(l->cell_font.height, heights[0]);
    EXPECT_EQ(l->header_font.height, heights[1]);
    EXPECT_EQ(l->hint_font.height, heights[2]);
    ivhost::clear_draw_log();
    close_fonts();
    EXPECT_TRUE(ivhost::draw_log().empty());
}

// Starts from slots that look open and checks that init_layout resets them without a single logged
// call. Unlike close_fonts it sets the heights to 0 as well, and it takes the screen's size anew.
TEST(init_layout, forgets_fonts_without_closing_and_zeroes_the_count) {
    start_screen(758, 1024);
    screen_layout* l = get_layout();
    l->partial_update_count = 9;
    // This font lives on the stack and did not come from OpenFont, so it must not reach CloseFont.
    // Clearing the handles also keeps the shared layout from pointing at it once the test ends.
    inkview_font dummy = {10, 12, 0, nullptr};
    l->cell_font = {&dummy, 12};
    l->header_font = {&dummy, 12};
    l->hint_font = {&dummy, 12};
    ivhost::set_draw_log(true);
    ivhost::clear_draw_log();
    EXPECT_EQ(init_layout(), 1);
    EXPECT_TRUE(ivhost::draw_log().empty());
    EXPECT_EQ(l->partial_update_count, 0);
    EXPECT_EQ(l->screen_w, 758);
    EXPECT_EQ(l->screen_h, 1024);
    for (const font_slot* s : {&l->cell_font, &l->header_font, &l->hint_font}) {
        EXPECT_EQ(s->handle, nullptr);
        EXPECT_EQ(s->height, 0);
    }
}

}  // namespace
