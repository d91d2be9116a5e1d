#!/usr/bin/env bash
# Plays the reader's binary as it is shipped, build/reader/quarn.app, under
# qemu-arm with our ARM stand-in as its libinkview.so. Takes quarn-sim's
# options and behaves as quarn-sim --no-fonts (the ARM stand-in has no fonts):
#   bash tools/reader-sim.sh [--root DIR] [--screen WxH|NAME] [--check-panel] SCRIPT|-
#   bash tools/reader-sim.sh --help
# Both files come from tools/reader-build.sh. QUARN_READER_APP and
# QUARN_READER_STAND_IN (the folder of libinkview.so) name others; a PC
# binary runs without qemu.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
app=${QUARN_READER_APP:-$here/build/reader/quarn.app}
stand_in=${QUARN_READER_STAND_IN:-$here/build/reader/stand-in}

fail() {
    echo "reader-sim: $*" >&2
    exit 2
}
help=0
for a in "$@"; do
    case $a in -h | --help) help=1 ;; esac
done
if [ "$help" = 1 ]; then
    cat <<'EOF'
Usage: bash tools/reader-sim.sh [OPTIONS] SCRIPT|-
Plays build/reader/quarn.app, the file copied to a reader, under qemu-arm with
the ARM stand-in as its libinkview.so (both from bash tools/reader-build.sh).
It behaves as quarn-sim --no-fonts: the same options, script and JSON lines.
QUARN_READER_APP and QUARN_READER_STAND_IN (the folder of libinkview.so)
name other files.

EOF
    if [ ! -f "$app" ] || [ ! -f "$stand_in/libinkview.so" ]; then
        echo "Its options and script commands are listed here once both are built"
        echo "(bash tools/reader-build.sh); host/sim/README.md describes them."
        exit 0
    fi
fi
[ -f "$app" ] || fail "$app is missing: run bash tools/reader-build.sh"
[ -f "$stand_in/libinkview.so" ] ||
    fail "$stand_in/libinkview.so (the ARM stand-in) is missing: run bash tools/reader-build.sh"
stand_in=$(cd "$stand_in" && pwd)
# The stand-in's messages and help name this command.
export QUARN_SIM_NAME=reader-sim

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
