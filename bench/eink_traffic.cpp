// E-ink traffic report: plays seeded games of every difficulty through the
// real app on the stand-in and compares what reaches the panel with a naive
// app that pushes the whole screen in grey after every action; and how far
// the panel strays from the image between full refreshes, with partial
// updates that drive only the changed pixels (as a reader) and with ones
// that drive their whole rectangle.
//
//   quarn-eink-traffic [--games N] [--screen WxH] [--think MS] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/key_test_screen.h"
#include "game/game_state.h"
#include "player.h"
#include "render/layout.h"
#include "screens/reader_screens.h"

namespace {

// Panel times of the three modes on a reader, in ms (fast black-and-white,
// grey, full flashing refresh).
constexpr double BW_MS = 120, GREY_MS = 450, FULL_MS = 650;

// One difficulty's line in the traffic tables. It comes from the run on the changed panel alone;
// the strict run is only compared with it.
struct row {
    quarn_bench::play_stats play;
    quarn_bench::traffic t;
};

// Shares sampled after every action: their sum, count and worst.
struct share {
    // Zero is a sound start for the worst, since the shares added here are never negative.
    double sum = 0, worst = 0;
    int64_t samples = 0;
    void add(int64_t part, int64_t whole) {
        // An empty whole leaves no sample instead of a share of zero, so a board with no closed
        // cells does not pull the mean down.
        if (whole <= 0) return;
        const double v = double(part) / double(whole);
        sum += v;
        worst = v > worst ? v : worst;
        samples += 1;
    }
    // The mean of the shares, each action weighing the same, not the share of the totals: 1 of 10
    // and 30 of 100 give (0.1 + 0.3) / 2 = 0.2, not 31 / 110.
    double mean() const { return samples ? sum / double(samples) : 0.0; }
};

// What the player sees of the board: pixels whose shade on the panel is not
// the image's, and closed cells whose centre shows white, so they look open.
struct sight {
    share off;
    share looks_open;
};

// Takes one sample by comparing two buffers of one byte per pixel, then walks the cells. It reads
// the running app's own layout and g_game, so it has to be called between a session's start and
// stop.
void look(sight& s) {
    if (key_test) return;  // the board is not on the screen
    const screen_layout* l = get_layout();
    const int w = ivhost::width(), h = ivhost::height();
    // The board's rectangle is clipped to the screen because the buffers are indexed directly
    // below; an unclipped edge would read the neighbouring row or run outside them.
    const int x0 = l->board_x < 0 ? 0 : l->board_x, y0 = l->board_y < 0 ? 0 : l->board_y;
    const int x1 = l->board_x + l->board_w > w ? w : l->board_x + l->board_w;
    const int y1 = l->board_y + l->board_h > h ? h : l->board_y + l->board_h;
    if (x1 <= x0 || y1 <= y0) return;
    const uint8_t* img = ivhost::image();
    const uint8_t* shown = ivhost::panel_beneath_overlays();
    int64_t off = 0;
    for (int y = y0; y < y1; ++y) {
        const size_t at = size_t(y) * w + x0;
        // Equal rows add nothing, so the count pixel by pixel runs only on rows that differ.
        if (std::memcmp(img + at, shown + at, size_t(x1 - x0)) == 0) continue;
        for (int x = 0; x < x1 - x0; ++x) off += img[at + x] != shown[at + x];
    }
    // The whole is the clipped area, above zero after the early return, so pixels off the screen
    // never dilute the share.
    s.off.add(off, int64_t(x1 - x0) * (y1 - y0));

    const game_state& g = g_game;
    const int32_t c = l->cell_size;
    int64_t closed = 0, looks_open = 0;
    for (int32_t y = 0; y < g.rows; ++y) {
        for (int32_t x = 0; x < g.cols; ++x) {
            // Any state other than CELL_OPEN counts as closed.
            if (cell_at(&g, x, y)->state == CELL_OPEN) continue;
            // The cell's middle pixel: with the board at 10 and cells of 24, column 2 gives 10 +
            // 48 + 12 = 70.
            const int32_t px = l->board_x + x * c + c / 2, py = l->board_y + y * c + c / 2;
            // A cell whose centre is off the screen is left out of both counts, even if part of it
            // shows.
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            closed += 1;
            // Only pure white counts; a centre in any shade of grey still reads as closed.
            looks_open += shown[size_t(py) * w + px] == 255;
        }
    }
    s.looks_open.add(looks_open, closed);
}

// Compares the totals of each mode; the order and place of the updates do not enter.
bool same_traffic(const quarn_bench::traffic& a, const quarn_bench::traffic& b) {
    // The index is the mode, as in the tables below: 0 grey, 1 black-and-white, 2 full refresh.
    for (int i = 0; i < 3; ++i)
        if (a.updates[i] != b.updates[i] || a.pixels[i] != b.pixels[i]) return false;
    return true;
}

int usage() {
    std::fprintf(stderr,
                 "usage: quarn-eink-traffic [--games N] [--screen WxH] [--think MS] [--seed S]\n");
    return 2;
}

// Accepts a whole decimal number within lo..hi. Empty text fails on end == s and "12x" on the
// character left over; strtol clamps an overflowing number, which then falls outside the ranges
// used here. v is written even on failure, so callers must stop on false.
bool parse_long(const char* s, long lo, long hi, long& v) {
    char* end = nullptr;
    v = std::strtol(s, &end, 10);
    return end != s && *end == '\0' && v >= lo && v <= hi;
}

// A zero divisor gives 0, so a run without actions still prints its row.
double per(int64_t a, int64_t b) {
    return b ? double(a) / double(b) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    long games = 25, width = 600, height = 800, think = 500, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so a last argument without one ends in the usage text.
        if (i + 1 >= argc) return usage();
        const char* v = argv[++i];
        if (a == "--games") {
            if (!parse_long(v, 1, 100000, games)) return usage();
        } else if (a == "--think") {
            if (!parse_long(v, 0, 600000, think)) return usage();
        } else if (a == "--seed") {
            if (!parse_long(v, 0, 1000000, seed)) return usage();
        } else if (a == "--screen") {
            int w = 0, h = 0;
            if (!reader_screens::parse_screen(v, reader_screens::player_sides, &w, &h))
                return usage();
            width = w;
            height = h;
        } else {
            return usage();
        }
    }

    // The order matters: the first model's run is the reference for the second, and the last table
    // reads the sights by the same index.
    const ivhost::panel_model models[2] = {ivhost::panel_model::changed,
                                           ivhost::panel_model::strict};
    row rows[DIFFICULTY_COUNT];
    sight sights[DIFFICULTY_COUNT][2];
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        for (int m = 0; m < 2; ++m) {
            quarn_bench::session s;
            s.panel = models[m];
            // Boards are seeded by the wall clock, so the start time seeds them.
            s.start(int(width), int(height), 1000000000 + seed * 100003 + d * 7919);
            s.seen.clear();  // the start-up paint is no action's
            // The seed leaves out m, so both panels get the same player. Seed 1 gives 5 to 8 over
            // the four difficulties and seed 2 starts at 9, so no two runs share one.
            quarn_bench::player p(uint32_t(seed * 4 + d + 1), int(think));
            // Set before the first input, so that no action goes unsampled; d and m are captured
            // by value.
            p.after_action = [&sights, d, m] { look(sights[d][m]); };
            p.choose_difficulty(d);
            for (long g = 0; g < games; ++g) p.play_game(20000);
            s.stop();
            // The first pass stores its result and the second is checked against it. A mismatch
            // ends the program before any table is printed.
            if (m == 0) {
                rows[d].play = p.stats;
                rows[d].t = s.seen;
            } else if (p.stats.actions != rows[d].play.actions ||
                       !same_traffic(s.seen, rows[d].t)) {
                // The app never reads the panel, so both runs must push alike.
                std::fprintf(stderr, "quarn-eink-traffic: %s played differently on the %s panel\n",
                             difficulty_table[d].name_en, ivhost::panel_model_name(models[m]));
                return 1;
            }
        }
    }

    // Pixels the naive app pushes per action, 480000 at 600x800; widened before multiplying.
    const int64_t screen = int64_t(width) * height;
    std::printf(
        "e-ink traffic: %ld games per difficulty, screen %ldx%ld, %ld ms between inputs, "
        "seed %ld\n",
        games, width, height, think, seed);
    std::printf(
        "actions: key presses and menu choices that reached the app (inputs that only closed a\n"
        "message box, menu or dialog are not counted). quarn: every update the app pushed,\n"
        "play-clock ticks included; naive: the whole screen in grey after every action.\n\n");

    std::printf(
        "| difficulty | games | won | actions | grey updates/action | bw updates/action | "
        "full refreshes/100 actions | naive grey updates/action | naive full/100 |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        const row& r = rows[d];
        // The divisor of every figure per action in this row.
        const int64_t n = r.play.actions;
        std::printf("| %s | %lld | %lld | %lld | %.3f | %.3f | %.2f | 1.000 | 0.00 |\n",
                    difficulty_table[d].name_en, (long long)r.play.games, (long long)r.play.won,
                    (long long)n, per(r.t.updates[0], n), per(r.t.updates[1], n),
                    100.0 * per(r.t.updates[2], n));
    }

    std::printf(
        "\n| difficulty | grey px/action | bw px/action | full px/action | all px/action | "
        "naive px/action | naive / quarn |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        const row& r = rows[d];
        const int64_t n = r.play.actions;
        // The last column is screen * n / all: with 480000 pixels a screen and 24000 pushed per
        // action it shows 20.0.
        const int64_t all = r.t.pixels[0] + r.t.pixels[1] + r.t.pixels[2];
        std::printf("| %s | %.0f | %.0f | %.0f | %.0f | %lld | %.1f |\n",
                    difficulty_table[d].name_en, per(r.t.pixels[0], n), per(r.t.pixels[1], n),
                    per(r.t.pixels[2], n), per(all, n), (long long)screen,
                    all ? double(screen) * double(n) / double(all) : 0.0);
    }

    std::printf("\n| difficulty | panel ms/action | naive panel ms/action | naive / quarn |\n");
    std::printf("|---|---:|---:|---:|\n");
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        const row& r = rows[d];
        const int64_t n = r.play.actions;
        // Time depends on the number of updates, not their area. Per action, 2 black-and-white,
        // 0.1 grey and 0.01 full make 240 + 45 + 6.5 = 291.5 ms, against 450 for the naive app's
        // one grey update, a ratio of 1.54.
        const double ours =
            (GREY_MS * r.t.updates[0] + BW_MS * r.t.updates[1] + FULL_MS * r.t.updates[2]) /
            (n ? double(n) : 1.0);
        std::printf("| %s | %.0f | %.0f | %.2f |\n", difficulty_table[d].name_en, ours, GREY_MS,
                    ours > 0 ? GREY_MS / ours : 0.0);
    }
    std::printf("\npanel ms: %.0f per bw update, %.0f per grey update, %.0f per full refresh.\n",
                BW_MS, GREY_MS, FULL_MS);

    std::printf(
        "\nWhat the player sees between two full refreshes, sampled after every action (mean /\n"
        "worst): the share of the board's pixels whose shade on the panel is not the image's,\n"
        "and of the closed cells whose centre shows white, so that they look open. changed: a\n"
        "partial update drives only the pixels that changed since they were last pushed, as on\n"
        "a reader; strict: every pixel of its rectangle.\n\n");
    std::printf(
        "| difficulty | board px off, changed | board px off, strict | closed cells looking "
        "open, changed | closed cells looking open, strict |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        // Index 0 is the changed panel and 1 the strict one, as in models.
        const sight& a = sights[d][0];
        const sight& b = sights[d][1];
        // Shares are kept as 0 to 1 and turned into percent only here.
        std::printf(
            "| %s | %.2f %% / %.2f %% | %.2f %% / %.2f %% | %.2f %% / %.2f %% | %.2f %% / "
            "%.2f %% |\n",
            difficulty_table[d].name_en, 100 * a.off.mean(), 100 * a.off.worst, 100 * b.off.mean(),
            100 * b.off.worst, 100 * a.looks_open.mean(), 100 * a.looks_open.worst,
            100 * b.looks_open.mean(), 100 * b.looks_open.worst);
    }
    return 0;
}
