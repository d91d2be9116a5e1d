#!/usr/bin/env bash
# Cross-builds quarn for the reader's 32-bit ARM (soft-float EABI, unsigned
# char) and runs every test that needs no SDL2 under qemu-arm.
# The stand-in is built without FreeType and libpng here: text is not drawn
# and PNG screenshots are not written in this build.
#   tools/arm-test.sh [BUILD_DIR]     (default build/arm)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi qemu-user googletest

build=${1:-build/arm}
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/arm-linux-gnueabi.cmake" \
    -DQUARN_HOST_FONTS=OFF -DQUARN_HOST_PNG=OFF -DQUARN_SDL=OFF -DQUARN_BENCH=OFF \
    -DQUARN_FUZZ=OFF >/dev/null
cmake --build "$build" -j "$jobs"
# The reader's own code generation allocates and throws no more than the PC's.
NM=arm-linux-gnueabi-nm bash tools/check-no-alloc.sh "$build"
ctest --test-dir "$build" -j "$jobs" --output-on-failure
