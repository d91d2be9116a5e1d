#!/usr/bin/env bash
# Builds the game (the play preset) and starts it in a desktop window.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/play.sh [--] [QUARN_OPTIONS]
Builds the game, optimised, in build/play and starts it in a desktop window,
with the window's own options (--screen, --scale, --lang, --root, ...):
tools/play.sh -- --help builds it and lists them. Installs what is missing
first (as root), or prints the one apt-get line. F12 puts screenshots in
the pictures folder; without a display quarn says how to play with
quarn-sim or a virtual display instead.
USAGE
}
case ${1:-} in
    -h | --help) usage; exit 0 ;;
    --) shift ;;
esac
src=$(cd "$(dirname "$0")/.." && pwd)
cd "$src"
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libsdl2-dev

echo "quarn: building in build/play"
cmake --preset play >/dev/null
cmake --build --preset play
# The window reads its options itself: a wrong one is its message, exit 2.
exec "$src/build/play/host/sdl/quarn" "$@"
