#!/usr/bin/env bash
# Cross-builds quarn for the reader's 32-bit ARM (the arm preset) and runs its
# tests under qemu-arm.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/arm-test.sh
Cross-builds quarn for the reader's 32-bit ARM (soft-float EABI, unsigned
char) in build/arm and runs every test that needs no SDL2 under qemu-arm,
the no-allocation check on the ARM code among them. The same as
  cmake --preset arm && cmake --build --preset arm && ctest --preset arm
USAGE
}
. "$(dirname "$0")/deps.sh"
quarn_no_arguments arm-test "$@"
cd "$(dirname "$0")/.."
# The stand-in draws with stb and the Liberation and DejaVu fonts on ARM too.
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi qemu-user googletest libstb-dev \
    fonts-liberation2 fonts-dejavu-core

cmake --preset arm >/dev/null
cmake --build --preset arm
ctest --preset arm
