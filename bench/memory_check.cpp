// The system's static records, and a check that a long run makes no heap
// call from src/.
//
// How an allocation is told to be src/'s: the program is single-threaded, so
// at any moment either src/ code, the stand-in or this driver is running.
// src/ runs only inside the procedures it hands to the stand-in (the event
// handler, the timer, menu and dialog procedures); each of them is entered
// through a trampoline here that raises app_depth. src/ leaves for the
// stand-in only through the InkView operations; each is linked with
// --wrap, and the wrapper raises standin_depth for the call. malloc, calloc,
// realloc and the aligned forms are replaced in this program (glibc routes
// its own and libstdc++'s allocations through them too), and a call made
// while app_depth > 0 and standin_depth == 0 is src/'s: made by src/ code
// itself or by a C library function src/ called (snprintf, memset, ...).
//
//   quarn-memory-check [--actions N] [--sizes-only]
#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/actions.h"
#include "app/event_handler.h"
#include "app/keys.h"
#include "game/game_state.h"
#include "player.h"
#include "render/layout.h"
#include "ui/main_menu.h"
#include "ui/texts.h"

// ---- who is running ------------------------------------------------------------

namespace {

int app_depth = 0;
int standin_depth = 0;
bool counting = false;
bool in_report = false;
long long src_allocs = 0, host_allocs = 0, src_frees = 0;
int stacks_shown = 0;

struct app_scope {
    int saved;
    app_scope() : saved(standin_depth) {
        ++app_depth;
        standin_depth = 0;
    }
    ~app_scope() {
        --app_depth;
        standin_depth = saved;
    }
};

struct standin_scope {
    standin_scope() { ++standin_depth; }
    ~standin_scope() { --standin_depth; }
};

bool src_running() {
    return app_depth > 0 && standin_depth == 0;
}

void note_alloc() {
    if (!counting || in_report) return;
    if (!src_running()) {
        ++host_allocs;
        return;
    }
    ++src_allocs;
    if (stacks_shown < 3) {
        ++stacks_shown;
        in_report = true;
        void* frames[16];
        const int n = backtrace(frames, 16);
        static const char head[] = "quarn-memory-check: heap call from src/:\n";
        (void)!write(2, head, sizeof head - 1);
        backtrace_symbols_fd(frames, n, 2);
        in_report = false;
    }
}

// ---- app procedures, entered through trampolines --------------------------------

int handler_trampoline(int type, int par1, int par2) {
    app_scope a;
    return event_handler(type, par1, par2);
}

constexpr int TIMER_SLOTS = 8;
timer_proc timer_target[TIMER_SLOTS];
template <int I>
void timer_trampoline() {
    app_scope a;
    timer_target[I]();
}
template <int... I>
struct timer_table {
    static constexpr timer_proc procs[sizeof...(I)] = {timer_trampoline<I>...};
};
const timer_proc* const timer_trampolines = timer_table<0, 1, 2, 3, 4, 5, 6, 7>::procs;

// The same procedure always gets the same trampoline, so that ClearTimer
// finds what SetHardTimer armed.
timer_proc trampoline_for(timer_proc p) {
    if (p == nullptr) return nullptr;
    for (int i = 0; i < TIMER_SLOTS; ++i) {
        if (timer_target[i] == p) return timer_trampolines[i];
        if (timer_target[i] == nullptr) {
            timer_target[i] = p;
            return timer_trampolines[i];
        }
    }
    std::fprintf(stderr, "quarn-memory-check: more than %d timer procedures\n", TIMER_SLOTS);
    std::abort();
}

menu_handler_proc menu_target = nullptr;
void menu_trampoline(int id) {
    app_scope a;
    if (menu_target) menu_target(id);
}

dialog_handler_proc dialog_target = nullptr;
void dialog_trampoline(int button) {
    app_scope a;
    if (dialog_target) dialog_target(button);
}

}  // namespace

// ---- the heap --------------------------------------------------------------------

extern "C" {
void* __libc_malloc(size_t n);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t n);
void* __libc_memalign(size_t align, size_t n);
void __libc_free(void* p);

void* malloc(size_t n) {
    note_alloc();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    note_alloc();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    note_alloc();
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
    note_alloc();
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
    note_alloc();
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
    note_alloc();
    void* p = __libc_memalign(align, n);
    if (p == nullptr) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void* valloc(size_t n) {
    note_alloc();
    return __libc_memalign(size_t(sysconf(_SC_PAGESIZE)), n);
}
void free(void* p) {
    if (counting && p != nullptr && src_running()) ++src_frees;
    __libc_free(p);
}
}  // extern "C"

// ---- every InkView operation src/ calls --------------------------------------------

#define QUARN_WRAP(ret, name, params, args) \
    ret __real_##name params;               \
    ret __wrap_##name params {              \
        standin_scope guard;                \
        return __real_##name args;          \
    }

extern "C" {
QUARN_WRAP(void, ClearScreen, (void), ())
QUARN_WRAP(void, CloseApp, (void), ())
QUARN_WRAP(void, CloseConfig, (inkview_config * c), (c))
QUARN_WRAP(void, CloseFont, (inkview_font * f), (f))
QUARN_WRAP(void, DrawLine, (int x1, int y1, int x2, int y2, int c), (x1, y1, x2, y2, c))
QUARN_WRAP(void, DrawRect, (int x, int y, int w, int h, int c), (x, y, w, h, c))
QUARN_WRAP(int, DrawTextRect, (int x, int y, int w, int h, const char* t, int f),
           (x, y, w, h, t, f))
QUARN_WRAP(const char**, EnumFonts, (void), ())
QUARN_WRAP(void, FillArea, (int x, int y, int w, int h, int c), (x, y, w, h, c))
QUARN_WRAP(void, FullUpdateHQ, (void), ())
QUARN_WRAP(inkview_config*, GetGlobalConfig, (void), ())
QUARN_WRAP(int, GetOrientation, (void), ())
QUARN_WRAP(void, Message, (int i, const char* t, const char* x, int ms), (i, t, x, ms))
QUARN_WRAP(inkview_config*, OpenConfig, (const char* p, void* d), (p, d))
QUARN_WRAP(inkview_font*, OpenFont, (const char* n, int s, int a), (n, s, a))
QUARN_WRAP(void, PartialUpdate, (int x, int y, int w, int h), (x, y, w, h))
QUARN_WRAP(void, PartialUpdateBW, (int x, int y, int w, int h), (x, y, w, h))
QUARN_WRAP(int, ReadInt, (inkview_config * c, const char* k, int d), (c, k, d))
QUARN_WRAP(const char*, ReadString, (inkview_config * c, const char* k, const char* d), (c, k, d))
QUARN_WRAP(int, SaveConfig, (inkview_config * c), (c))
QUARN_WRAP(int, ScreenHeight, (void), ())
QUARN_WRAP(int, ScreenWidth, (void), ())
QUARN_WRAP(void, SetFont, (inkview_font * f, int c), (f, c))
QUARN_WRAP(void, SetOrientation, (int o), (o))
QUARN_WRAP(void, WriteInt, (inkview_config * c, const char* k, int v), (c, k, v))
QUARN_WRAP(int32_t, platform_now, (void), ())

// The operations that take app procedures pass trampolines on instead.
void __real_SetHardTimer(const char* name, timer_proc proc, int ms);
void __wrap_SetHardTimer(const char* name, timer_proc proc, int ms) {
    standin_scope guard;
    __real_SetHardTimer(name, trampoline_for(proc), ms);
}
void __real_ClearTimer(timer_proc proc);
void __wrap_ClearTimer(timer_proc proc) {
    standin_scope guard;
    __real_ClearTimer(trampoline_for(proc));
}
void __real_OpenMenu(menu_item* items, int initial, int x, int y, menu_handler_proc h);
void __wrap_OpenMenu(menu_item* items, int initial, int x, int y, menu_handler_proc h) {
    standin_scope guard;
    menu_target = h;
    __real_OpenMenu(items, initial, x, y, h ? menu_trampoline : nullptr);
}
void __real_Dialog(int icon, const char* title, const char* text, const char* b1, const char* b2,
                   dialog_handler_proc h);
void __wrap_Dialog(int icon, const char* title, const char* text, const char* b1, const char* b2,
                   dialog_handler_proc h) {
    standin_scope guard;
    dialog_target = h;
    __real_Dialog(icon, title, text, b1, b2, h ? dialog_trampoline : nullptr);
}
}  // extern "C"

// ---- the report -------------------------------------------------------------------

namespace {

void print_sizes() {
    struct item {
        const char* name;
        size_t bytes;
    };
    const item items[] = {
        {"game_state g_game", sizeof g_game},
        {"  of which cells", sizeof g_game.cells},
        {"  of which dirty_list", sizeof g_game.dirty_list},
        {"  of which flood_stack", sizeof g_game.flood_stack},
        {"screen_layout", sizeof(screen_layout)},
        {"main_menu + difficulty_submenu", sizeof main_menu + sizeof difficulty_submenu},
        {"menu labels (question, clock)", sizeof question_label + sizeof clock_label},
        {"key_map + key_state", sizeof key_map + sizeof key_state},
        {"text tables (pointers, en + ru)", sizeof text_table_en + sizeof text_table_ru},
        {"place_mines candidates (stack)", sizeof(int32_t) * MAX_CELLS},
    };
    std::printf("| record | bytes |\n|---|---:|\n");
    for (const item& i : items) std::printf("| %s | %zu |\n", i.name, i.bytes);
}

// Shows that the counter sees what it must: a libc allocation made on src/'s
// behalf counts, one made inside the stand-in does not.
// The driver's one direct call into src/ is counted as src/'s too.
struct checked_session : quarn_bench::session {
    void on_load() override {
        app_scope a;
        session::on_load();
    }
};

bool self_test() {
    char* (*volatile dup)(const char*) = strdup;
    stacks_shown = 3;  // no stack print for the planted call
    counting = true;
    long long before = src_allocs;
    {
        app_scope a;
        free(dup("src"));
    }
    const bool seen = src_allocs == before + 1;
    before = src_allocs;
    {
        app_scope a;
        standin_scope guard;
        free(dup("stand-in"));
    }
    const bool skipped = src_allocs == before;
    counting = false;
    src_allocs = host_allocs = src_frees = 0;
    stacks_shown = 0;
    return seen && skipped;
}

}  // namespace

int main(int argc, char** argv) {
    long actions = 10000;
    bool sizes_only = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--sizes-only") {
            sizes_only = true;
        } else if (a == "--actions" && i + 1 < argc) {
            actions = std::strtol(argv[++i], nullptr, 10);
            if (actions < 1) return 2;
        } else {
            std::fprintf(stderr, "usage: quarn-memory-check [--actions N] [--sizes-only]\n");
            return 2;
        }
    }
    print_sizes();
    if (sizes_only) return 0;

    // backtrace loads its unwinder on first use; do that outside the count.
    void* warm[2];
    backtrace(warm, 2);
    if (!self_test()) {
        std::printf("\nallocation counter self-test FAILED\n");
        return 1;
    }

    checked_session s;
    long long done = 0, games = 0;
    counting = true;
    for (int32_t d = 0; done < actions; d = (d + 1) % DIFFICULTY_COUNT) {
        // Start, a quarter of the actions on one difficulty, exit: start-up,
        // settings, fonts and shutdown run inside the count too.
        s.start(600, 800, 1000000000 + d * 7919 + done, handler_trampoline);
        quarn_bench::player p(uint32_t(d + 11 + done), 400);
        p.choose_difficulty(d);
        const long long share = (actions + DIFFICULTY_COUNT - 1) / DIFFICULTY_COUNT;
        while (p.stats.actions < share && done + p.stats.actions < actions)
            p.play_game(share - p.stats.actions);
        done += p.stats.actions;
        games += p.stats.games;
        s.stop();
    }
    counting = false;

    std::printf("\nallocation counter self-test: ok\n");
    std::printf("run: %lld actions, %lld games, all four difficulties, 600x800\n", done, games);
    std::printf("heap calls from src/: %lld (frees %lld)\n", src_allocs, src_frees);
    std::printf("heap calls from the stand-in and driver meanwhile: %lld\n", host_allocs);
    if (src_allocs != 0 || src_frees != 0) {
        std::printf("FAIL: src/ used the heap\n");
        return 1;
    }
    std::printf("ok: src/ made no heap call\n");
    return 0;
}
