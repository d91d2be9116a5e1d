// Message boxes, the dialog and the menu that the stand-in draws itself.
#include <algorithm>

#include "stand_in_support.h"

using namespace stand_in_test;

namespace {

// These are at file level because the handlers are plain functions with nowhere else to keep a
// result; SetUp empties them, so calls from one test don't count in the next.
std::vector<int> menu_calls, dialog_calls;
std::function<void(int)> menu_extra, dialog_extra;

// The call is recorded before the extra runs, so it counts even when the extra opens another
// overlay or closes the app.
void on_menu(int id) {
    menu_calls.push_back(id);
    if (menu_extra) menu_extra(id);
}
void on_dialog(int b) {
    dialog_calls.push_back(b);
    if (dialog_extra) dialog_extra(b);
}

// Beginner has the same id, 110, as the Difficulty entry that opens this list. A selected id of
// 110 therefore doesn't tell which level is meant, and the tests check menu_depth too.
menu_item sub[] = {{MENU_ITEM_COMMAND, 110, "Beginner", nullptr},
                   {MENU_ITEM_COMMAND, 111, "Intermediate", nullptr},
                   {MENU_ITEM_END, 0, nullptr, nullptr}};
// The selectable ids run 101, 110, 130, 137; the title and the separator are there to be skipped.
menu_item items[] = {
    {MENU_ITEM_TITLE, 0, "Minesweeper", nullptr}, {MENU_ITEM_COMMAND, 101, "New game", nullptr},
    {MENU_ITEM_SUBMENU, 110, "Difficulty", sub},  {MENU_ITEM_COMMAND, 130, "Marks", nullptr},
    {MENU_ITEM_SEPARATOR, 0, nullptr, nullptr},   {MENU_ITEM_COMMAND, 137, "Close menu", nullptr},
    {MENU_ITEM_END, 0, nullptr, nullptr}};

class Overlays : public StandIn {
  protected:
    void SetUp() override {
        StandIn::SetUp();
        menu_calls.clear();
        dialog_calls.clear();
        // A lambda left over from an earlier test would run in this one's handlers.
        menu_extra = nullptr;
        dialog_extra = nullptr;
        start_app();
    }
    // Counts presses, releases and repeats by one range of type values, so a tap that reaches the
    // app adds 2.
    int key_events_seen() {
        int n = 0;
        for (auto& e : app().events) n += e.type >= EVT_KEY_PRESS && e.type <= EVT_KEY_REPEAT;
        return n;
    }
    void key(int type, int code) { ivhost::send_key(type, code); }
    void tap(int code) {
        key(EVT_KEY_PRESS, code);
        key(EVT_KEY_RELEASE, code);
    }
    std::vector<uint8_t> panel_copy() {
        return {ivhost::panel(), ivhost::panel() + ivhost::width() * ivhost::height()};
    }
};

TEST_F(Overlays, TheKeyThatClosesAMessageNeverReachesTheApp) {
    Message(1, "Statistics", "Beginner: games 0", 12000);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::message);
    key(EVT_KEY_PRESS, KEY_CODE_OK);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    // The box is already gone here, but the repeats and the release belong to the press that
    // closed it and are swallowed too.
    key(EVT_KEY_REPEAT, KEY_CODE_OK);
    key(EVT_KEY_REPEAT, KEY_CODE_OK);
    key(EVT_KEY_RELEASE, KEY_CODE_OK);
    EXPECT_EQ(key_events_seen(), 0);
    tap(KEY_CODE_OK);  // the next press is the app's again
    EXPECT_EQ(key_events_seen(), 2);
}

TEST_F(Overlays, AnOtherKeyAfterTheClosingOneReachesTheApp) {
    Message(1, "T", "x", 5000);
    key(EVT_KEY_PRESS, KEY_CODE_BACK);
    key(EVT_KEY_PRESS, KEY_CODE_UP);  // while Back is still held
    key(EVT_KEY_RELEASE, KEY_CODE_BACK);
    // The last event is still Up's press although Back's release came later, so that release was
    // held back; the count of 1 rules out Back's press as well.
    EXPECT_EQ(app().events.back(), (event{EVT_KEY_PRESS, KEY_CODE_UP}));
    EXPECT_EQ(key_events_seen(), 1);
}

TEST_F(Overlays, AMessageClosesAtItsTimeOut) {
    Message(3, "Minesweeper", "You lost.", 5000);
    ivhost::advance_ms(4999);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::message);
    EXPECT_EQ(ivhost::next_due_ms(), 5000);
    ivhost::advance_ms(1);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    // A box that timed out leaves nothing to dismiss.
    EXPECT_EQ(ivhost::message_dismiss(), false);
}

TEST_F(Overlays, TheOverlayStaysOnTopOfWhatTheAppPushesAndLeavesItShownWhenClosed) {
    const auto before = panel_copy();
    Message(1, "Minesweeper", "Classic minesweeper for PocketBook. Сапёр.", 15000);
    const auto with_box = panel_copy();
    EXPECT_NE(with_box, before);
    // The app repaints everything meanwhile (its clock).
    FillArea(0, 0, 600, 800, 0x404040);
    FullUpdateHQ();
    const auto after = panel_copy();
    int box_pixels = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        // The app's fill 0x404040 shows as 64, so another value at a pixel can only come from the
        // box.
        if (after[i] != 64) {
            ++box_pixels;
            EXPECT_EQ(after[i], with_box[i]) << "the box is drawn as before at " << i;
        }
    }
    EXPECT_GT(box_pixels, 10000);
    // Its look: black on white, so it reads on a black-and-white panel.
    int greys = 0;
    // Shades 41 to 214 count as in-between, except the app's own 64, which would otherwise swamp
    // the count.
    for (size_t i = 0; i < after.size(); ++i)
        greys += after[i] != 64 && after[i] > 40 && after[i] < 215;
    EXPECT_LT(greys, box_pixels / 10);
    EXPECT_TRUE(ivhost::message_dismiss());
    // Closing must uncover what was pushed while the box was up, not the picture saved when it
    // opened: 64 everywhere, where before was still taken from the old screen.
    EXPECT_EQ(panel_copy(), std::vector<uint8_t>(600 * 800, 64));
}

// What a fast update leaves beneath the box is what it leaves elsewhere:
// the changed left half black, the unchanged right half as the model has it.
TEST_F(Overlays, AFastUpdateBeneathTheBoxFollowsThePanelModel) {
    for (ivhost::panel_model model : {ivhost::panel_model::changed, ivhost::panel_model::strict}) {
        SCOPED_TRACE(ivhost::panel_model_name(model));
        opt.panel = model;
        // The model takes effect through a reset, after which the app has to be started again.
        ivhost::reset(opt);
        start_app();
        FillArea(0, 0, 600, 800, 0xB0B0B0);
        FullUpdateHQ();
        const auto before = panel_copy();
        Message(1, "Minesweeper", "Classic minesweeper for PocketBook.", 15000);
        const auto with_box = panel_copy();
        FillArea(0, 0, 300, 800, 0x404040);
        PartialUpdateBW(0, 0, 600, 800);
        // The fast update covers the whole screen, but only the left half changed since the last
        // push. Its 64 is under the threshold of 128 and turns 0. The right half's 176 would turn
        // 255, which happens only where the strict model drives unchanged pixels too; otherwise it
        // stays 176.
        const uint8_t right = model == ivhost::panel_model::strict ? 255 : 176;
        std::vector<uint8_t> beneath(600 * 800, right);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 300; ++x) beneath[size_t(y) * 600 + x] = 0;
        // The box is the smallest rectangle around what it changed.
        int x0 = 600, y0 = 800, x1 = 0, y1 = 0;
        // x1 and y1 end up one past the last changed pixel, hence the + 1 and the strict
        // comparisons in in_box.
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 600; ++x)
                if (with_box[size_t(y) * 600 + x] != before[size_t(y) * 600 + x]) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
        // A box within one half would hide only one of the two outcomes, and the test would prove
        // less.
        ASSERT_LT(x0, 300);  // over both halves
        ASSERT_GT(x1, 300);
        const auto on_top = panel_copy();
        int box_pixels = 0, wrong = 0;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 600; ++x) {
                const size_t i = size_t(y) * 600 + x;
                const bool in_box = x >= x0 && x < x1 && y >= y0 && y < y1;
                box_pixels += in_box;
                // Inside the box the old box pixels must stand, outside it the updated panel.
                // Mismatches are summed, so a failure gives one message and not one for each
                // pixel.
                wrong += on_top[i] != (in_box ? with_box[i] : beneath[i]);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(box_pixels, 10000);
        EXPECT_TRUE(ivhost::message_dismiss());
        EXPECT_EQ(panel_copy(), beneath);
    }
}

TEST_F(Overlays, DialogChoosesWithLeftRightAndPressesWithOk) {
    // The dialog opens inside the app's own press handler, so the release of that same key arrives
    // with the dialog already up.
    app().on_press = [](int) {
        Dialog(2, "Minesweeper", "Quit the game?", "Yes", "No", on_dialog);
    };
    tap(KEY_CODE_BACK);  // opened on the press; the release goes to the dialog
    ASSERT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::dialog);
    EXPECT_EQ(ivhost::dialog_selected(), 1);
    tap(KEY_CODE_RIGHT);
    tap(KEY_CODE_RIGHT);
    // Buttons count from 1, and the second Right stays on 2 without going round to 1.
    EXPECT_EQ(ivhost::dialog_selected(), 2);
    tap(KEY_CODE_LEFT);
    tap(KEY_CODE_RIGHT);
    tap(KEY_CODE_OK);
    EXPECT_EQ(dialog_calls, (std::vector<int>{2}));
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    EXPECT_EQ(key_events_seen(), 1);  // only the press that opened it

    Dialog(2, "Minesweeper", "Quit the game?", "Yes", "No", on_dialog);
    tap(KEY_CODE_BACK);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    EXPECT_EQ(dialog_calls.size(), 1u);  // closed without a call

    Dialog(2, "Minesweeper", "Quit the game?", "Yes", "No", on_dialog);
    // A button that doesn't exist is refused and leaves the dialog open, or the next press would
    // fail.
    EXPECT_FALSE(ivhost::dialog_press(3));
    EXPECT_TRUE(ivhost::dialog_press(1));
    EXPECT_EQ(dialog_calls, (std::vector<int>{2, 1}));
    EXPECT_FALSE(ivhost::dialog_cancel());
}

TEST_F(Overlays, MenuMovesOverSelectableItemsAndEntersSubmenus) {
    OpenMenu(items, 130, 180, 60, on_menu);
    ASSERT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::menu);
    EXPECT_EQ(ivhost::menu_selected_id(), 130);
    // Each row is a key with the id and depth expected after it, starting from where the row
    // before left off, so rows can't be reordered or dropped singly.
    struct {
        int code, id, depth;
    } steps[] = {
        {KEY_CODE_DOWN, 137, 1},  // over the separator
        {KEY_CODE_DOWN, 101, 1},  // round past the title
        {KEY_CODE_UP, 137, 1},    {KEY_CODE_DOWN, 101, 1}, {KEY_CODE_DOWN, 110, 1},
        {KEY_CODE_RIGHT, 110, 2},  // the submenu's first item
        {KEY_CODE_DOWN, 111, 2},  {KEY_CODE_LEFT, 110, 1}, {KEY_CODE_OK, 110, 2},
        {KEY_CODE_BACK, 110, 1},  {KEY_CODE_UP, 101, 1},   {KEY_CODE_RIGHT, 101, 1},  // a command
    };
    for (auto& s : steps) {
        tap(s.code);
        EXPECT_EQ(ivhost::menu_selected_id(), s.id) << "after key " << s.code;
        EXPECT_EQ(ivhost::menu_depth(), s.depth) << "after key " << s.code;
    }
    EXPECT_TRUE(menu_calls.empty());
    // From 101, Down reaches 110, OK enters its submenu, and Down and OK choose 111. Only that
    // last OK calls the handler; entering a submenu doesn't.
    tap(KEY_CODE_DOWN);
    tap(KEY_CODE_OK);
    tap(KEY_CODE_DOWN);
    tap(KEY_CODE_OK);  // Intermediate
    EXPECT_EQ(menu_calls, (std::vector<int>{111}));
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    EXPECT_EQ(key_events_seen(), 0);
}

TEST_F(Overlays, BackOrLeftAtTheTopClosesTheMenuWithoutACall) {
    // Inside a submenu these two keys go up one level; at depth 1 there is no level above, so they
    // close the menu.
    for (int code : {KEY_CODE_BACK, KEY_CODE_LEFT}) {
        OpenMenu(items, 101, 180, 60, on_menu);
        tap(code);
        EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none) << code;
    }
    EXPECT_TRUE(menu_calls.empty());
    EXPECT_EQ(key_events_seen(), 0);
}

TEST_F(Overlays, ChoosingByIdWalksIntoTheSubmenuForItsCommand) {
    OpenMenu(items, 101, 180, 60, on_menu);
    // Refused ids leave the menu open, which the successful choice of 110 below depends on.
    EXPECT_FALSE(ivhost::menu_choose(999));
    EXPECT_FALSE(ivhost::menu_choose(0));  // the title is no command
    EXPECT_TRUE(ivhost::menu_choose(110));
    EXPECT_EQ(menu_calls, (std::vector<int>{110}));
    OpenMenu(items, 101, 180, 60, on_menu);
    tap(KEY_CODE_DOWN);
    tap(KEY_CODE_RIGHT);  // inside the submenu
    // 137 is in the top list, so the search isn't limited to the submenu that is open.
    EXPECT_TRUE(ivhost::menu_choose(137));
    EXPECT_EQ(menu_calls, (std::vector<int>{110, 137}));
    OpenMenu(items, 101, 180, 60, on_menu);
    EXPECT_TRUE(ivhost::menu_cancel());
    EXPECT_FALSE(ivhost::menu_cancel());
    EXPECT_EQ(menu_calls.size(), 2u);
}

TEST_F(Overlays, AMenuHandlerMayShowAMessage) {
    menu_extra = [](int) { Message(1, "Statistics", "none yet", 12000); };
    OpenMenu(items, 101, 180, 60, on_menu);
    // The whole tap that chooses the item, release included, must leave the new message standing;
    // closing it takes a second tap.
    tap(KEY_CODE_OK);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::message);
    tap(KEY_CODE_OK);
    EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    EXPECT_EQ(key_events_seen(), 0);
}

TEST_F(Overlays, CloseAppFromMenuOrDialogHandlersEndsTheAppOnce) {
    for (int which = 0; which < 2; ++which) {
        ivhost::reset(opt);
        // With a fresh record, the EVT_EXIT found below can't be the one from the first round.
        app() = app_record{};
        start_app();
        if (which == 0) {
            menu_extra = [](int) { CloseApp(); };
            OpenMenu(items, 137, 180, 60, on_menu);
            tap(KEY_CODE_OK);
        } else {
            dialog_extra = [](int) { CloseApp(); };
            Dialog(2, "Minesweeper", "Quit the game?", "Yes", "No", on_dialog);
            tap(KEY_CODE_OK);
        }
        EXPECT_FALSE(ivhost::app_running()) << which;
        EXPECT_EQ(app().events.back(), (event{EVT_EXIT, 0})) << which;
        EXPECT_EQ(ivhost::top_overlay(), ivhost::overlay_kind::none);
    }
}

TEST_F(Overlays, MenuAndSubmenuAreDrawnOnThePanelOnly) {
    const auto before = panel_copy();
    // The column of the rightmost dark panel pixel, or -1 when there is none.
    auto rightmost_ink = [&] {
        const auto p = panel_copy();
        int r = -1;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 600; ++x)
                if (p[y * 600 + x] < 128) r = std::max(r, x);
        return r;
    };
    // Opened on 110, so a single Right enters the submenu.
    OpenMenu(items, 110, 180, 60, on_menu);
    const int menu_right = rightmost_ink();
    EXPECT_GT(menu_right, 180);
    tap(KEY_CODE_RIGHT);
    EXPECT_GT(rightmost_ink(), menu_right + 40);  // the submenu opens beside it
    int x = 0, y = 0;
    EXPECT_FALSE(ivhost::first_unpushed(x, y));  // the app's image is untouched
    // Point (200, 70) lies just inside the menu opened at (180, 60), yet the app's image is still
    // white there.
    EXPECT_EQ(ivhost::image()[70 * 600 + 200], 255);
    // One cancel takes down the submenu and the menu together, as the panel must match its first
    // state.
    ivhost::menu_cancel();
    EXPECT_EQ(panel_copy(), before);
}

}  // namespace
