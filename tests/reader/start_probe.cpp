// Linked with the reader's start-up: reports how often each initialiser and
// finaliser ran and what the initialisers were given. Exits with 3, so the
// test also sees main's result reach exit.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

int preinit_runs, init_runs, fini_runs;
char order[8];
int init_argc;
const char* init_arg = "-";
const char* init_env = "-";

void note(char c) {
    size_t n = strlen(order);
    if (n + 1 < sizeof order) order[n] = c;
}

void preinit(int, char**, char**) {
    ++preinit_runs;
    note('p');
}
__attribute__((section(".preinit_array"), used)) void (*const preinit_entry)(int, char**,
                                                                             char**) = preinit;

// Two initialisers: the one of higher priority runs first.
__attribute__((constructor(200))) void first_init() {
    note('a');
}

__attribute__((constructor)) void init(int argc, char** argv, char** envp) {
    ++init_runs;
    note('b');
    init_argc = argc;
    if (argc > 1) init_arg = argv[1];
    for (char** e = envp; e != nullptr && *e != nullptr; ++e) {
        if (strncmp(*e, "QUARN_PROBE=", 12) == 0) init_env = *e + 12;
    }
}

__attribute__((destructor)) void fini() {
    ++fini_runs;
    char line[32];
    const int n = snprintf(line, sizeof line, "fini %d\n", fini_runs);
    if (write(1, line, static_cast<size_t>(n)) != n) _exit(9);
}

}  // namespace

int main() {
    printf("preinit %d\ninit %d\norder %s\nargs %d %s\nenv %s\n", preinit_runs, init_runs, order,
           init_argc, init_arg, init_env);
    fflush(stdout);
    return 3;
}
