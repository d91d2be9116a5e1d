// Prints every text the game can show, in both languages, one to a line
// (a text's own line breaks as \n): what the page's fonts must draw.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/game_state.h"
#include "ui/texts.h"

namespace {

void print(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n')
            std::fputs("\\n", stdout);
        else
            std::fputc(*p, stdout);
    }
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fputs("usage: web_game_texts\n  Prints every text of the game, both languages.\n",
                   help ? stdout : stderr);
        return help ? 0 : 2;
    }
    for (uint32_t i = 0; i < TEXT_COUNT; ++i) {
        if (text_table_en[i]) print(text_table_en[i]);
        if (text_table_ru[i]) print(text_table_ru[i]);
    }
    for (int32_t d = 0; d < DIFFICULTY_COUNT; ++d) {
        print(difficulty_name(uint32_t(d), 1));
        print(difficulty_name(uint32_t(d), 0));
    }
    return 0;
}
