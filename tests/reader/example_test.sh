#!/usr/bin/env bash
# The README's example on the reader's binary under qemu-arm, with the ARM
# stand-in that tools/reader-build.sh builds; 77 (skipped) without them.
here=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "${QUARN_READER_STAND_IN:-}/libinkview.so" ] ||
    { echo "SKIP: no ARM stand-in at ${QUARN_READER_STAND_IN:-}"; exit 77; }
command -v qemu-arm >/dev/null || { echo "SKIP: no qemu-arm (Debian package qemu-user)"; exit 77; }
exec bash "$here/tests/host/example_test.sh" bash "$here/tools/reader-sim.sh"
