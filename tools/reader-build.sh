#!/usr/bin/env bash
# Cross-builds build/reader/quarn.app (the reader preset), then the ARM
# stand-in that plays it under qemu-arm (tools/arm-stand-in.sh).
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/reader-build.sh
Cross-builds build/reader/quarn.app, the file a user copies to the reader:
32-bit ARM (ARMv5TE, soft-float EABI), -Os, stripped, loadable with any
glibc from 2.4 on. Then builds our stand-in as an ARM libinkview.so
(tools/arm-stand-in.sh), to play it with tools/reader-sim.sh.
USAGE
}
. "$(dirname "$0")/deps.sh"
quarn_no_arguments reader-build "$@"
cd "$(dirname "$0")/.."
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi binutils-arm-linux-gnueabi

cmake --preset reader >/dev/null
cmake --build --preset reader
echo "quarn: built build/reader/quarn.app ($(stat -c %s build/reader/quarn.app) bytes)"
bash tools/arm-stand-in.sh
