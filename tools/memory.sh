#!/usr/bin/env bash
# Memory of the system (see usage).
#
# The heap check (bench/memory_check.cpp) replaces malloc and its kin in its
# own program and links every InkView operation src/ calls with --wrap: a
# heap call made while src/ code runs (inside a procedure src/ gave the
# stand-in, and not inside an InkView operation) is src/'s, whether src/ made
# it or a C library function src/ called. The stand-in's own allocations are
# counted apart. A planted allocation checks the counter before the run.
#
# When the reader's cross compiler (arm-linux-gnueabi-g++) is installed, the
# src/ libraries are also built for 32-bit ARM (the bench-arm preset) and
# their sizes shown too.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/memory.sh [ACTIONS]
Memory of the system: its static records, the static data of the src/
libraries, the stripped sizes of quarn-sim and the src/ libraries (for
32-bit ARM too when arm-linux-gnueabi-g++ is installed), and a check that a
run of ACTIONS actions (default 10000) makes no heap call from src/.
USAGE
}
case ${1:-} in
    -h | --help) usage; exit 0 ;;
esac
if [ $# -gt 1 ]; then
    echo "memory: one ACTIONS at most" >&2; usage | sed -n 1p >&2; exit 2
fi
actions=${1:-10000}
if ! [[ $actions =~ ^[1-9][0-9]{0,8}$ ]]; then
    echo "memory: ACTIONS must be a whole number from 1 to 999999999, not '$actions'" >&2
    usage | sed -n 1p >&2
    exit 2
fi
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libbenchmark-dev binutils

build=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target quarn-memory-check quarn-sim quarn_game quarn_system >/dev/null

lib_of() { find "$1" -name "lib$2.a" -print -quit; }
game_lib=$(lib_of "$build" quarn_game)
system_lib=$(lib_of "$build" quarn_system)
sim=$build/host/sim/quarn-sim

echo "== static records (sizeof, $(uname -m))"
"$build/bench/quarn-memory-check" --sizes-only

# text/data/bss summed over the members of each library.
sections() {  # SIZE_TOOL LIB
    "$1" -t "$2" | awk '/\(TOTALS\)/ { printf "| %d | %d | %d |", $1, $2, $3 }'
}
largest() {  # NM_TOOL LIB...: the largest data symbols
    local nm_tool=$1
    shift
    "$nm_tool" -C -S "$@" 2>/dev/null | awk 'NF >= 4 && $3 ~ /^[bBdDrR]$/' |
        while read -r _ size type name; do
            echo "$((16#$size)) $type $name"
        done | sort -k1,1nr -k3 | uniq | head -n 12 | while read -r size type name; do
        echo "| $name | $size | $type |"
    done
}
stripped() {  # STRIP_TOOL FILE
    local tmp
    tmp=$(mktemp)
    cp "$2" "$tmp"
    "$1" --strip-unneeded "$tmp" 2>/dev/null || "$1" "$tmp"
    stat -c %s "$tmp"
    rm -f "$tmp"
}

report() {  # LABEL PREFIX GAME_LIB SYSTEM_LIB [SIM]
    local label=$1 prefix=$2 glib=$3 slib=$4 exe=${5:-}
    echo
    echo "== src/ libraries, $label: sections (bytes)"
    echo "| library | text | data | bss |"
    echo "|---|---:|---:|---:|"
    echo "| libquarn_game.a $(sections "${prefix}size" "$glib")"
    echo "| libquarn_system.a $(sections "${prefix}size" "$slib")"
    echo
    echo "== largest static data of src/, $label (b/B bss, d/D data, r/R read-only)"
    echo "| symbol | bytes | section |"
    echo "|---|---:|---|"
    largest "${prefix}nm" "$glib" "$slib"
    echo
    echo "== stripped sizes, $label (bytes)"
    echo "| file | bytes |"
    echo "|---|---:|"
    echo "| libquarn_game.a | $(stripped "${prefix}strip" "$glib") |"
    echo "| libquarn_system.a | $(stripped "${prefix}strip" "$slib") |"
    [ -n "$exe" ] && echo "| quarn-sim (app + stand-in + runner) | $(stripped "${prefix}strip" "$exe") |"
    return 0
}

report "$(uname -m), Release" "" "$game_lib" "$system_lib" "$sim"

if command -v arm-linux-gnueabi-g++ >/dev/null; then
    arm=build/bench-arm
    cmake --preset bench-arm >/dev/null
    cmake --build --preset bench-arm --target quarn_game quarn_system >/dev/null
    report "32-bit ARM, MinSizeRel" arm-linux-gnueabi- "$(lib_of "$arm" quarn_game)" \
        "$(lib_of "$arm" quarn_system)"
fi

echo
echo "== heap calls from src/ in a run of $actions actions"
"$build/bench/quarn-memory-check" --actions "$actions" | sed -n '/self-test/,$p'
