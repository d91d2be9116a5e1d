#!/usr/bin/env bash
# Plays the reader's binary as it is shipped under qemu-arm with our ARM
# stand-in as its libinkview.so (see usage).
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/reader-sim.sh [--root DIR] [--screen WxH|NAME] [--panel changed|strict]
                           [--check-panel] [--no-fonts] SCRIPT|-
Plays the reader's binary as it is shipped, build/reader/quarn.app, under
qemu-arm with our ARM stand-in as its libinkview.so. Takes quarn-sim's
options and behaves as quarn-sim --no-fonts (the ARM stand-in has no
fonts). Both files come from tools/reader-build.sh. QUARN_READER_APP and
QUARN_READER_STAND_IN (the folder of libinkview.so) name others; a PC
binary runs without qemu. A wrong option is the stand-in's message, exit 2.
USAGE
}
here=$(cd "$(dirname "$0")/.." && pwd)
app=${QUARN_READER_APP:-$here/build/reader/quarn.app}
stand_in=${QUARN_READER_STAND_IN:-$here/build/reader-stand-in/host/sim/drop-in}
# --help: this usage, then the stand-in's own list of the options and script
# commands when both files are built.
for a in "$@"; do
    case $a in
        -h | --help)
            usage
            if [ ! -f "$app" ] || [ ! -f "$stand_in/libinkview.so" ]; then
                echo
                echo "Its options and script commands are listed here once both files are built"
                echo "(bash tools/reader-build.sh); host/sim/README.md describes them."
                exit 0
            fi
            echo
            set -- --help
            break
            ;;
    esac
done

fail() {
    echo "reader-sim: $*" >&2
    exit 2
}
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
