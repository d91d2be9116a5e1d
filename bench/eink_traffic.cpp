// E-ink traffic report: plays seeded games of every difficulty through the
// real app on the stand-in and compares what reaches the panel with a naive
// app that pushes the whole screen in grey after every action.
//
//   quarn-eink-traffic [--games N] [--screen WxH] [--think MS] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game_state.h"
#include "player.h"

namespace {

// Panel times of the three modes on a reader, in ms (fast black-and-white,
// grey, full flashing refresh).
constexpr double BW_MS = 120, GREY_MS = 450, FULL_MS = 650;

struct row {
    quarn_bench::play_stats play;
    quarn_bench::traffic t;
};

int usage() {
    std::fprintf(stderr,
                 "usage: quarn-eink-traffic [--games N] [--screen WxH] [--think MS] [--seed S]\n");
    return 2;
}

bool parse_long(const char* s, long lo, long hi, long& v) {
    char* end = nullptr;
    v = std::strtol(s, &end, 10);
    return end != s && *end == '\0' && v >= lo && v <= hi;
}

double per(int64_t a, int64_t b) {
    return b ? double(a) / double(b) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    long games = 25, width = 600, height = 800, think = 500, seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        const char* v = argv[++i];
        if (a == "--games") {
            if (!parse_long(v, 1, 100000, games)) return usage();
        } else if (a == "--think") {
            if (!parse_long(v, 0, 600000, think)) return usage();
        } else if (a == "--seed") {
            if (!parse_long(v, 0, 1000000, seed)) return usage();
        } else if (a == "--screen") {
            if (std::sscanf(v, "%ldx%ld", &width, &height) != 2 || width < 100 || height < 100 ||
                width > 4096 || height > 4096)
                return usage();
        } else {
            return usage();
        }
    }

    row rows[DIFFICULTY_COUNT];
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        quarn_bench::session s;
        // Boards are seeded by the wall clock, so the start time seeds them.
        s.start(int(width), int(height), 1000000000 + seed * 100003 + d * 7919);
        s.seen.clear();  // the start-up paint is no action's
        quarn_bench::player p(uint32_t(seed * 4 + d + 1), int(think));
        p.choose_difficulty(d);
        for (long g = 0; g < games; ++g) p.play_game(20000);
        rows[d].play = p.stats;
        rows[d].t = s.seen;
        s.stop();
    }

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
        const double ours =
            (GREY_MS * r.t.updates[0] + BW_MS * r.t.updates[1] + FULL_MS * r.t.updates[2]) /
            (n ? double(n) : 1.0);
        std::printf("| %s | %.0f | %.0f | %.2f |\n", difficulty_table[d].name_en, ours, GREY_MS,
                    ours > 0 ? GREY_MS / ours : 0.0);
    }
    std::printf("\npanel ms: %.0f per bw update, %.0f per grey update, %.0f per full refresh.\n",
                BW_MS, GREY_MS, FULL_MS);
    return 0;
}
