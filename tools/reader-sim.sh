#!/usr/bin/env bash
# Plays the reader's binary as it is shipped under qemu-arm with our ARM
# stand-in as its libinkview.so (see usage).
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/reader-sim.sh [--root DIR] [--screen WxH|NAME] [--panel changed|strict|image]
                           [--check-panel] [--no-fonts] SCRIPT|-
Plays the reader's binary as it is shipped, build/reader/quarn.app, under
qemu-arm with our ARM stand-in as its libinkview.so. Takes quarn-sim's
options and behaves as quarn-sim, fonts and PNGs included. Both files come
from tools/reader-build.sh. QUARN_READER_APP and QUARN_READER_STAND_IN (the
folder of libinkview.so) name others, QUARN_READER_SYSROOT the C library
to start it on (default /usr/arm-linux-gnueabi; QEMU_CPU picks the core);
a PC binary runs without qemu. A wrong option is the stand-in's message,
exit 2.
USAGE
}
here=$(cd "$(dirname "$0")/.." && pwd)
app=${QUARN_READER_APP:-$here/build/reader/quarn.app}
stand_in=${QUARN_READER_STAND_IN:-$here/build/reader-stand-in/host/sim/drop-in}
sysroot=${QUARN_READER_SYSROOT:-/usr/arm-linux-gnueabi}
# --help: this usage, then quarn-sim's list of the options and script
# commands (the same runner), from the PC's quarn-sim when one is built; the
# reader's binary is not started for it.
# An option's value is a value, even one that reads -h (--root -h).
value_next=false
reads_stdin=false
for a in "$@"; do
    if $value_next; then
        value_next=false
        continue
    fi
    case $a in
        --root | --screen | --panel) value_next=true ;;
        -) reads_stdin=true ;;
        -h | --help)
            usage
            echo
            sim=${QUARN_SIM:-}
            for s in "$here/build/dev/host/sim/quarn-sim" "$here/build/play/host/sim/quarn-sim"; do
                [ -n "$sim" ] || { [ -x "$s" ] && sim=$s; }
            done
            if [ -n "$sim" ] && "$sim" --help >/dev/null 2>&1; then
                "$sim" --help | sed -n '/^Options:/,$p'
            else
                echo "Its options and script commands are quarn-sim's: quarn-sim --help lists"
                echo "them once it is built (bash tools/test.sh); host/sim/README.md describes them."
            fi
            exit 0
            ;;
    esac
done

fail() {
    echo "reader-sim: $*" >&2
    exit 2
}
# A closed standard input would become the first file the emulator opens,
# and the binary's own bytes would pass for the script.
if $reads_stdin && ! { : 3<&0; } 2>/dev/null; then
    fail "cannot read the script from standard input: Bad file descriptor"
fi
# A closed standard output likewise, and the lines would go into that file.
if ! { : 3>&1; } 2>/dev/null; then
    echo "reader-sim: cannot write standard output: Bad file descriptor" >&2
    exit 5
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
    [ -f "$sysroot/lib/ld-linux.so.3" ] || fail "$sysroot has no lib/ld-linux.so.3 (QUARN_READER_SYSROOT)"
    exec qemu-arm -L "$sysroot" -E LD_LIBRARY_PATH="$stand_in" "$app"
fi
LD_LIBRARY_PATH="$stand_in" exec "$app"
