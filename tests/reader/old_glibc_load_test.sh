#!/usr/bin/env bash
# Starts a reader binary under qemu-arm on the glibc 2.4 sysroot with the
# ARM stand-in built against it, on an ARMv5TE core: "loads" wants the
# stand-in reached (its own message about the script it was not given),
# "refused" wants a failure matching PATTERN (an extended regex), the
# loader's or the core's, before the stand-in is reached.
#   old_glibc_load_test.sh loads|refused PATTERN FILE SYSROOT STAND_IN_DIR
set -uo pipefail
case ${1:-} in
    -h | --help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
[ $# -eq 5 ] || { echo "usage: old_glibc_load_test.sh loads|refused PATTERN FILE SYSROOT STAND_IN_DIR" >&2; exit 2; }
want=$1 pattern=$2 file=$3 sysroot=$4 stand_in=$5
command -v qemu-arm >/dev/null || { echo "qemu-arm missing: skipped"; exit 77; }
# The stand-in, once reached, says this and exits 2.
reached="QUARN_SIM_ARGS is not set"
ulimit -c 0  # qemu would leave a core file of the planted crash
out=$(env -u QUARN_SIM_ARGS QEMU_CPU=arm926 qemu-arm -L "$sysroot" -E LD_LIBRARY_PATH="$stand_in" \
    "$file" </dev/null 2>&1)
rc=$?
echo "$out"
echo "exit status $rc"
case $want in
loads)
    grep -qF "$reached" <<<"$out" && grep -qE "$pattern" <<<"$out" ||
        { echo "expected the program to start and reach the stand-in"; exit 1; } ;;
refused)
    [ "$rc" -ne 0 ] && ! grep -qF "$reached" <<<"$out" && grep -qE "$pattern" <<<"$out" ||
        { echo "expected the loader to refuse it with: $pattern"; exit 1; } ;;
*) echo "old_glibc_load_test: loads or refused, not '$want'" >&2; exit 2 ;;
esac
