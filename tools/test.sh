#!/usr/bin/env bash
# Builds and runs every test: the debug build, then the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libsdl2-dev xvfb xdotool

jobs=$(nproc)

echo "== debug build (warnings as errors)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

echo "== address and undefined-behaviour sanitizers"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
