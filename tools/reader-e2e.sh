#!/usr/bin/env bash
# The shipped quarn.app played end to end under qemu-arm: the dev build's
# tests reader.e2e.* and reader.same_screenshots, which bring in the reader
# and stand-in builds.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/reader-e2e.sh
Plays the shipped build/reader/quarn.app end to end under qemu-arm on the
ARM stand-in (tools/reader-sim.sh): the end-to-end suite, then the same
scripts against quarn-sim of the dev build, line for line, and the README's
scenes on both, whose PNGs must be the same pixel for pixel. Builds what is
missing first (the dev build's quarn-sim, the reader and reader-stand-in
presets). The same as
  ctest --preset dev -R '^reader\.(e2e\.|same_screenshots$)'
USAGE
}
. "$(dirname "$0")/deps.sh"
quarn_no_arguments reader-e2e "$@"
cd "$(dirname "$0")/.."
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" python3 qemu-user g++-arm-linux-gnueabi

cmake --preset dev >/dev/null
cmake --build --preset dev --target quarn-sim
ctest --preset dev -R '^reader\.(e2e\.|same_screenshots$)'
