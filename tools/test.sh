#!/usr/bin/env bash
# Builds and runs every test: the debug build, the sanitizer build, the
# 32-bit ARM build under qemu-arm, the reader's quarn.app and its checks,
# both fuzz targets for a bounded time, the long soak and the check that
# src/ neither allocates nor throws.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# Everything the stages below need, asked for at once so that a user who is
# not root gets one apt-get line: tests and benchmarks, the window test, the
# end-to-end runner, the ARM cross build, the fuzzers.
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev googletest \
    libbenchmark-dev libsdl2-dev xvfb xdotool python3 \
    g++-arm-linux-gnueabi binutils-arm-linux-gnueabi qemu-user clang libclang-rt-14-dev

jobs=$(nproc)

echo "== debug build (warnings as errors)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

echo "== address and undefined-behaviour sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== src/ references no allocation or exception symbols"
bash tools/check-no-alloc.sh build/dev

echo "== 32-bit ARM (soft-float EABI, unsigned char) under qemu-arm"
bash tools/arm-test.sh

echo "== the reader's quarn.app: build, loadability check, reader tests"
bash tools/reader-build.sh
bash tools/check-reader-binary.sh
ctest --test-dir build/reader -j "$jobs" --output-on-failure

echo "== the shipped quarn.app played end to end under qemu-arm on the ARM stand-in"
bash tools/reader-e2e.sh

echo "== fuzzing: event streams and the settings file"
bash tools/fuzz.sh "${QUARN_FUZZ_SECONDS:-60}"

echo "== soak: a million random actions in one process"
bash tools/soak.sh
