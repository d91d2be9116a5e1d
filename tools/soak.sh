#!/usr/bin/env bash
# The long soak in the optimised release build: soak_tests with many actions.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/soak.sh [ACTIONS]
The long soak: ACTIONS (default 1000000) random actions through the real app
in one process (every difficulty, language switches, rotations, the key test
screen, dialogs, restarts), in the optimised build build/release; the game
invariants and the panel are checked along the way and memory must stay
flat. The ordinary test run does the same with ten thousand actions.
USAGE
}
case ${1:-} in
    -h | --help) usage; exit 0 ;;
esac
if [ $# -gt 1 ]; then
    echo "soak: one ACTIONS at most" >&2; usage | sed -n 1p >&2; exit 2
fi
actions=${1:-1000000}
# The soak warms up for 1000 actions before it measures anything.
if ! [[ $actions =~ ^[1-9][0-9]{0,8}$ ]] || [ "$actions" -le 1000 ]; then
    echo "soak: ACTIONS must be a whole number from 1001 to 999999999, not '$actions'" >&2
    usage | sed -n 1p >&2
    exit 2
fi
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev

cmake --preset release >/dev/null
cmake --build --preset soak
# Through ctest (the soak test presets), so that its summary line closes the
# output; they show the soak's own figures (actions, memory growth).
if [ $# -eq 0 ]; then
    ctest --preset soak
else
    QUARN_SOAK_ACTIONS=$actions ctest --preset soak-actions
fi
