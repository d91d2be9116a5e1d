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
case ${1:-} in
    -h | --help) usage; exit 0 ;;
    "") ;;
    *) echo "arm-test: unknown argument '$1'" >&2; usage | sed -n 1p >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
. tools/deps.sh
# The stand-in draws with stb and the Liberation and DejaVu fonts on ARM too.
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi qemu-user googletest libstb-dev \
    fonts-liberation2 fonts-dejavu-core

cmake --preset arm >/dev/null
cmake --build --preset arm
ctest --preset arm
