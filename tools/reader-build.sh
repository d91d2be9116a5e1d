#!/usr/bin/env bash
# Cross-builds build/reader/quarn.app, the file a user copies to the reader:
# 32-bit ARM (ARMv5TE, soft-float EABI), -Os, stripped, loadable with any
# glibc from 2.4 on. Then, where the command exists, builds our stand-in as
# an ARM libinkview.so (tools/arm-stand-in.sh).
#   tools/reader-build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi binutils-arm-linux-gnueabi

build=build/reader

cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/arm-linux-gnueabi.cmake" \
    -DQUARN_READER=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "quarn: built $build/quarn.app ($(stat -c %s "$build/quarn.app") bytes)"

if [ -f tools/arm-stand-in.sh ]; then
    bash tools/arm-stand-in.sh
fi
