// A fixed game for instruction counts: always the same boards and the same
// inputs. tools/instructions.sh runs it under callgrind and splits the cost
// between the app and the stand-in's entry points.
//
// Built twice: quarn-instr-game plays and prints the number of actions;
// quarn-instr-pixels (QUARN_COUNT_PIXELS) plays the same game with every
// drawing and update call wrapped, and prints how many pixels they wrote.
//
//   quarn-instr-game [--games N] [--difficulty D] [--screen WxH]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "player.h"
#include "printable.h"
#include "screens/reader_screens.h"

#ifdef QUARN_COUNT_PIXELS
namespace {

int64_t shape_px = 0, text_px = 0, pushed_px = 0, fills = 0, texts = 0, pushes = 0;

// Clipped to the screen, as the stand-in draws.
int64_t clipped_area(int64_t x, int64_t y, int64_t w, int64_t h) {
    const int64_t sw = ScreenWidth(), sh = ScreenHeight();
    const int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int64_t x1 = x + w > sw ? sw : x + w, y1 = y + h > sh ? sh : y + h;
    if (w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) return 0;
    return (x1 - x0) * (y1 - y0);
}

}  // namespace

extern "C" {
void __real_ClearScreen(void);
void __real_FillArea(int x, int y, int w, int h, int color);
void __real_DrawRect(int x, int y, int w, int h, int color);
void __real_DrawLine(int x1, int y1, int x2, int y2, int color);
int __real_DrawTextRect(int x, int y, int w, int h, const char* text, int flags);
void __real_PartialUpdate(int x, int y, int w, int h);
void __real_PartialUpdateBW(int x, int y, int w, int h);
void __real_FullUpdateHQ(void);

void __wrap_ClearScreen(void) {
    fills += 1;
    shape_px += int64_t(ScreenWidth()) * ScreenHeight();
    __real_ClearScreen();
}
void __wrap_FillArea(int x, int y, int w, int h, int color) {
    fills += 1;
    shape_px += clipped_area(x, y, w, h);
    __real_FillArea(x, y, w, h, color);
}
void __wrap_DrawRect(int x, int y, int w, int h, int color) {
    fills += 1;
    // Four one-pixel strips; the corners are written twice.
    if (w > 0 && h > 0) shape_px += 2 * clipped_area(x, y, w, 1) + 2 * clipped_area(x, y, 1, h);
    __real_DrawRect(x, y, w, h, color);
}
void __wrap_DrawLine(int x1, int y1, int x2, int y2, int color) {
    fills += 1;
    const int64_t dx = std::llabs(int64_t(x2) - x1), dy = std::llabs(int64_t(y2) - y1);
    shape_px += (dx > dy ? dx : dy) + 1;
    __real_DrawLine(x1, y1, x2, y2, color);
}
// Text: the pixels the call changed, the least any text raster must write.
int __wrap_DrawTextRect(int x, int y, int w, int h, const char* text, int flags) {
    texts += 1;
    const int sw = ScreenWidth(), sh = ScreenHeight();
    const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int x1 = x + w > sw ? sw : x + w, y1 = y + h > sh ? sh : y + h;
    std::vector<uint8_t> before;
    const uint8_t* img = ivhost::image();
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) before.push_back(img[size_t(j) * sw + i]);
    const int r = __real_DrawTextRect(x, y, w, h, text, flags);
    img = ivhost::image();
    size_t k = 0;
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) text_px += before[k++] != img[size_t(j) * sw + i] ? 1 : 0;
    return r;
}
void __wrap_PartialUpdate(int x, int y, int w, int h) {
    pushes += 1;
    pushed_px += clipped_area(x, y, w, h);
    __real_PartialUpdate(x, y, w, h);
}
void __wrap_PartialUpdateBW(int x, int y, int w, int h) {
    pushes += 1;
    pushed_px += clipped_area(x, y, w, h);
    __real_PartialUpdateBW(x, y, w, h);
}
void __wrap_FullUpdateHQ(void) {
    pushes += 1;
    pushed_px += int64_t(ScreenWidth()) * ScreenHeight();
    __real_FullUpdateHQ();
}
}  // extern "C"
#endif

int main(int argc, char** argv) {
    long games = 4, difficulty = 1, width = 600, height = 800;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--games") {
            games = std::strtol(argv[i + 1], nullptr, 10);
        } else if (a == "--difficulty") {
            difficulty = std::strtol(argv[i + 1], nullptr, 10);
        } else if (a == "--screen") {
            int w = 0, h = 0;
            if (!reader_screens::parse_screen(argv[i + 1], reader_screens::player_sides, &w, &h)) {
                std::fprintf(stderr, "%s: bad --screen '%s' (WxH, %d to %d each)\n", argv[0],
                             ivhost::printable(argv[i + 1]).c_str(),
                             reader_screens::player_sides.min, reader_screens::player_sides.max);
                return 2;
            }
            width = w;
            height = h;
        } else {
            std::fprintf(stderr, "usage: %s [--games N] [--difficulty D] [--screen WxH]\n",
                         argv[0]);
            return 2;
        }
    }
    if (games < 1 || games > 1000 || difficulty < 0 || difficulty >= DIFFICULTY_COUNT) {
        std::fprintf(stderr, "%s: --games 1..1000, --difficulty 0..%d\n", argv[0],
                     int(DIFFICULTY_COUNT) - 1);
        return 2;
    }

    quarn_bench::session s;
    s.start(int(width), int(height), 1000000000);
    quarn_bench::player p(7, 500);
    p.choose_difficulty(int32_t(difficulty));
    for (long g = 0; g < games; ++g) p.play_game(20000);
    s.stop();
    // Start-up and exit are part of the run, as on a reader; the actions
    // are the player's inputs that reached the app.
    std::printf("difficulty %s\nscreen %ldx%ld\n", difficulty_table[difficulty].name_en, width,
                height);
    std::printf("actions %lld\n", (long long)p.stats.actions);
    std::printf("games %lld won %lld\n", (long long)p.stats.games, (long long)p.stats.won);
#ifdef QUARN_COUNT_PIXELS
    std::printf("drawing_calls %lld\nshape_pixels %lld\ntext_calls %lld\ntext_pixels %lld\n",
                (long long)fills, (long long)shape_px, (long long)texts, (long long)text_px);
    std::printf("updates %lld\npushed_pixels %lld\n", (long long)pushes, (long long)pushed_px);
#endif
    return 0;
}
