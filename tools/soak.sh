#!/usr/bin/env bash
# The long soak: a million random actions through the real app in one
# process (every difficulty, language switches, rotations, the key test
# screen, dialogs, restarts), in an optimised build; the game invariants and
# the panel are checked along the way and memory must stay flat.
# The ordinary test run does the same with ten thousand actions.
#   tools/soak.sh [ACTIONS]     (default 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev

actions=${1:-1000000}
build=${QUARN_SOAK_BUILD:-build/soak}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQUARN_SDL=OFF -DQUARN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target soak_tests
# Through ctest, so that its summary line closes the output; -V shows the
# soak's own figures (actions, memory growth).
QUARN_SOAK_ACTIONS="$actions" ctest --test-dir "$build" -R '^reliability\.Soak\.' -V --no-tests=error
