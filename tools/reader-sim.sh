#!/usr/bin/env bash
# Plays the reader's binary as it is shipped under qemu-arm with our ARM
# stand-in as its libinkview.so (see usage).
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/reader-sim.sh [--root DIR] [--screen WxH] [--panel changed|strict]
                           [--check-panel] [--no-fonts] SCRIPT|-
Plays the reader's binary as it is shipped, build/reader/quarn.app, under
qemu-arm with our ARM stand-in as its libinkview.so. Takes quarn-sim's
options and behaves as quarn-sim, fonts and PNGs included. Both files come from tools/reader-build.sh. QUARN_READER_APP and
QUARN_READER_STAND_IN (the folder of libinkview.so) name others; a PC
binary runs without qemu. A wrong option is the stand-in's message, exit 2.
USAGE
}
case ${1:-} in
    -h | --help) usage; exit 0 ;;
esac
here=$(cd "$(dirname "$0")/.." && pwd)
app=${QUARN_READER_APP:-$here/build/reader/quarn.app}
stand_in=${QUARN_READER_STAND_IN:-$here/build/reader-stand-in/host/sim/drop-in}

fail() {
    echo "reader-sim: $*" >&2
    exit 2
}
[ -f "$app" ] || fail "$app is missing: run bash tools/reader-build.sh"
[ -f "$stand_in/libinkview.so" ] ||
    fail "$stand_in/libinkview.so (the ARM stand-in) is missing: run bash tools/reader-build.sh"
stand_in=$(cd "$stand_in" && pwd)

# quarn-sim's command line, one word each, quoted so that the stand-in splits
# it back exactly as given.
args=""
for a in "$@"; do
    args+="'${a//\'/\'\\\'\'}' "
done
export QUARN_SIM_ARGS="$args"

# ELF machine 0x28 is 32-bit ARM.
machine=$(od -An -tx1 -j18 -N1 "$app" | tr -d ' ')
if [ "$machine" = 28 ]; then
    command -v qemu-arm >/dev/null || fail "qemu-arm is missing (Debian package qemu-user)"
    exec qemu-arm -L /usr/arm-linux-gnueabi -E LD_LIBRARY_PATH="$stand_in" "$app"
fi
LD_LIBRARY_PATH="$stand_in" exec "$app"
