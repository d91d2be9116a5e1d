#!/usr/bin/env bash
# Builds the game (the play preset) and starts it in a desktop window.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/play.sh [--] [QUARN_OPTIONS]
Builds the game, optimised, in build/play (with quarn-sim) and starts it in
a desktop window. Installs what is missing first (as root), or prints the
one apt-get line. Without a display quarn says how to play with quarn-sim or
a virtual display instead.

The window's options (tools/play.sh -- --help builds it and prints its own
text, keys included):
  --screen WxH|NAME  the reader's screen, 600x800 by default, or small
                     600x800, medium 758x1024, hd 1072x1448, large 1404x1872
  --scale S|fit      window pixels per panel pixel (0.1 to 8); fit by default
  --lang en|ru       the reader's language, until the game has saved its own
  --root DIR         the folder for the reader's /mnt/ext1, where settings and
                     records live; ~/.local/share/quarn by default
  --no-flash         full refreshes do not flash black
  --panel changed|strict|image
                     a partial update drives only the changed pixels (the
                     default, as on a reader) or every pixel of its
                     rectangle; image shows the app's image, without ghosts
  --trace            print key, update, timer and overlay events as JSON lines
F12 puts a PNG of the panel in the pictures folder.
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
