/*
 * Composes the texts for InkView's message and question boxes in the current language. The
 * statistics come from the per-difficulty records in g_game, one formatted line each, while the
 * About text joins title, version and body. The quit question hands its answer to
 * quit_dialog_handler.
 */
#include "ui/dialogs.h"

#include <stdio.h>
#include <string.h>

#include "game/game_state.h"
#include "platform/inkview_app.h"
#include "ui/texts.h"

namespace {

constexpr int32_t BEST_TEXT_SIZE = 16;
constexpr int32_t LINE_SIZE = 128;
constexpr int32_t STATISTICS_MESSAGE_MS = 12000;
constexpr int32_t ABOUT_MESSAGE_MS = 15000;
#ifndef QUARN_VERSION
#error "QUARN_VERSION: the build passes the project's version"
#endif
constexpr char VERSION[] = QUARN_VERSION;

}  // namespace

// The last byte of buf is kept for the terminator: with size 512 and 500 bytes used, a line of 11
// still fits and one of 12 is skipped. Skipping does not end the loop, so a shorter line after it
// can still go in.
int32_t format_statistics(char* buf, int32_t size) {
    if (buf == nullptr || size < 1) return 0;
    const int32_t english = get_language() == LANG_ENGLISH ? 1 : 0;
    buf[0] = '\0';
    int32_t length = 0;
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        char best[BEST_TEXT_SIZE];
        // Zero means that no best time is recorded, so a dash stands in its place.
        if (g_game.best[d] <= 0) {
            snprintf(best, sizeof best, "-");
        } else {
            format_text(best, sizeof best, TEXT_BEST_TIME, static_cast<int>(g_game.best[d]));
        }
        char line[LINE_SIZE];
        const int n =
            format_text(line, sizeof line, TEXT_STATISTICS_LINE,
                        difficulty_name(static_cast<uint32_t>(d), english),
                        static_cast<int>(g_game.played[d]), static_cast<int>(g_game.won[d]), best);
        // A line that would not fit whole is left out. n is the length the
        // line would have had; only what its buffer holds is copied.
        if (n <= 0 || length + n >= size) continue;
        // A line that would have had 150 bytes was cut to 127 plus its terminator in the 128-byte
        // buffer, so 127 are copied.
        const int32_t kept = n < LINE_SIZE ? n : LINE_SIZE - 1;
        memcpy(buf + length, line, static_cast<size_t>(kept));
        length += kept;
        // The copy leaves the terminator out, so it is written anew after each line.
        buf[length] = '\0';
    }
    return length;
}

void show_statistics() {
    char text[STATISTICS_TEXT_SIZE];
    format_statistics(text, STATISTICS_TEXT_SIZE);
    Message(ICON_INFO, get_text(TEXT_STATISTICS_TITLE), text, STATISTICS_MESSAGE_MS);
}

void show_about() {
    char text[ABOUT_TEXT_SIZE];
    // snprintf cuts a text too long for the buffer and still terminates it.
    snprintf(text, sizeof text, "%s %s\n%s", get_text(TEXT_TITLE), VERSION,
             get_text(TEXT_ABOUT_BODY));
    Message(ICON_INFO, get_text(TEXT_TITLE), text, ABOUT_MESSAGE_MS);
}

// The handler gets the number of the button, counted from 1 in the order given here: "Yes" is 1,
// "No" is 2.
void confirm_quit() {
    Dialog(ICON_QUESTION, get_text(TEXT_TITLE), get_text(TEXT_QUIT_QUESTION), get_text(TEXT_YES),
           get_text(TEXT_NO), quit_dialog_handler);
}

void quit_dialog_handler(int button) {
    // Only "Yes" quits; the game and its clock go on otherwise.
    if (button == 1) CloseApp();
}
