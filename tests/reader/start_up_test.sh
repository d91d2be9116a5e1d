#!/usr/bin/env bash
# Runs the start-up probe under qemu-arm: the preinit entry, both
# initialisers and the finaliser each run once, in order, with the
# program's arguments and environment; main's result is the exit status.
#   start_up_test.sh PROBE SYSROOT
set -uo pipefail
probe=$1 sysroot=$2
command -v qemu-arm >/dev/null || { echo "qemu-arm missing: skipped"; exit 77; }
out=$(env QUARN_PROBE=seen qemu-arm -L "$sysroot" "$probe" first second)
rc=$?
expected='preinit 1
init 1
order pab
args 3 first
env seen
fini 1'
echo "$out"
[ "$out" = "$expected" ] || { echo "expected:"; echo "$expected"; exit 1; }
[ "$rc" -eq 3 ] || { echo "exit status $rc, expected main's 3"; exit 1; }
