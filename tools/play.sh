#!/usr/bin/env bash
# Builds the game and starts it in a desktop window:
#   tools/play.sh [quarn options]        (tools/play.sh --help lists them)
# Installs what is missing first (as root), or prints the one apt-get line.
# The build is an optimised one in build/play, apart from the test builds.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
. "$src/tools/deps.sh"
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libsdl2-dev

build=$src/build/play
echo "quarn: building in $build"
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUARN_SDL=ON \
      -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF -DQUARN_FUZZ=OFF >/dev/null
cmake --build "$build" --target quarn quarn-sim

# F12 puts its screenshots in the pictures folder. Without a display quarn
# says so and shows how to play with quarn-sim or a virtual display instead.
exec "$build/host/sdl/quarn" "$@"
