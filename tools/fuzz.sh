#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each for a bounded
# time: the fuzz preset's tests.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/fuzz.sh [SECONDS]
Builds the libFuzzer targets with clang and the address and undefined-
behaviour sanitizers in build/fuzz, then runs each for SECONDS (default 60)
from its seed corpus. Any finding fails the run; its input is kept under
build/fuzz/findings/ and belongs in fuzz/regressions/<target>/ once the
fault is mended (the ordinary test run replays that folder). The same as
  QUARN_FUZZ_SECONDS=SECONDS ctest --preset fuzz   (after building the preset)
USAGE
}
case ${1:-} in
    -h | --help) usage; exit 0 ;;
esac
if [ $# -gt 1 ]; then
    echo "fuzz: one SECONDS at most" >&2; usage | sed -n 1p >&2; exit 2
fi
seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]{0,5}$ ]]; then
    echo "fuzz: SECONDS must be a whole number from 1 to 999999, not '$seconds'" >&2
    usage | sed -n 1p >&2
    exit 2
fi
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
QUARN_FUZZ_SECONDS=$seconds ctest --preset fuzz -V
