#!/usr/bin/env bash
# Cross-builds our InkView stand-in as the drop-in libinkview.so for the
# reader's 32-bit ARM (soft-float EABI), into build/reader/stand-in/, for
# tools/reader-sim.sh to play build/reader/quarn.app under qemu-arm.
# Built without FreeType and libpng, as tools/arm-test.sh builds: Debian's
# armel FreeType wants an armel libpng of the PC's exact version, which the
# mirror lacks. So no font opens (no text is drawn) and `png` fails.
#   bash tools/arm-stand-in.sh [BUILD_DIR]     (default build/reader-stand-in)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi qemu-user

build=${1:-build/reader-stand-in}
out=build/reader/stand-in

cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/arm-linux-gnueabi.cmake" \
    -DQUARN_HOST_FONTS=OFF -DQUARN_HOST_PNG=OFF -DQUARN_SDL=OFF -DQUARN_BENCH=OFF \
    -DQUARN_FUZZ=OFF -DQUARN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target inkview_drop_in
mkdir -p "$out"
cp "$build/host/sim/drop-in/libinkview.so" "$out/libinkview.so"
echo "arm-stand-in: $out/libinkview.so"
