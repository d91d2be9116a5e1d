#!/usr/bin/env bash
# Cross-builds our InkView stand-in as the drop-in libinkview.so for the
# reader's 32-bit ARM (the reader-stand-in preset), for tools/reader-sim.sh.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/arm-stand-in.sh
Cross-builds the InkView stand-in as the drop-in libinkview.so for the
reader's 32-bit ARM (soft-float EABI) into
build/reader-stand-in/host/drop_in/drop-in/, for tools/reader-sim.sh to play
build/reader/quarn.app under qemu-arm. It draws text and writes PNGs as
the PC's stand-in does, pixel for pixel.
USAGE
}
. "$(dirname "$0")/deps.sh"
quarn_no_arguments arm-stand-in "$@"
cd "$(dirname "$0")/.."
# The stand-in draws with stb and the Liberation and DejaVu fonts on ARM too.
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi qemu-user libstb-dev fonts-liberation2 \
    fonts-dejavu-core

cmake --preset reader-stand-in >/dev/null
cmake --build --preset reader-stand-in
echo "arm-stand-in: build/reader-stand-in/host/drop_in/drop-in/libinkview.so"
