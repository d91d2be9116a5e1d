#!/usr/bin/env bash
# default_generator_test.sh SOURCE_DIR BUILD_DIR QUARN_SIM SIM APP STAND_IN: a CMake user's
# first command, `cmake -S SOURCE_DIR -B BUILD_DIR` with no preset and no
# generator named, makes a Unix Makefiles build that builds quarn-sim and
# the drop-in pair, and both play docs/examples/first-game.sim as QUARN_SIM
# (the presets' Ninja build) does. SIM, APP and STAND_IN are quarn-sim, the
# reader's program and the drop-in's folder relative to a build. BUILD_DIR
# is kept, so a second run only builds what changed.
set -uo pipefail
case ${1:-} in
    -h | --help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
[ $# -eq 6 ] ||
    { echo "usage: default_generator_test.sh SOURCE_DIR BUILD_DIR QUARN_SIM SIM APP STAND_IN" >&2; exit 2; }
source_dir=$1 build=$2 reference=$3 sim=$2/$4 app=$2/$5 stand_in=$2/$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# make builds one file at a time unless told otherwise; Ninja takes every core.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
env -u CMAKE_GENERATOR cmake -S "$source_dir" -B "$build" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; echo "FAIL: cmake -S $source_dir -B $build"; exit 1; }
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
[ "$generator" = "Unix Makefiles" ] ||
    fail "the default generator was '$generator', not Unix Makefiles (is CMAKE_GENERATOR set in a cache?)"
cmake --build "$build" --parallel "$jobs" --target quarn-sim quarn-drop-in-app >"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log"; echo "FAIL: cmake --build $build"; exit 1; }

example=$source_dir/docs/examples/first-game.sim
"$reference" - <"$example" >"$work/want.out" 2>&1 || fail "the presets' quarn-sim failed on $example"
[ -s "$work/want.out" ] || fail "the presets' quarn-sim printed nothing"
"$sim" - <"$example" >"$work/sim.out" 2>&1 || fail "quarn-sim failed"
cmp -s "$work/want.out" "$work/sim.out" ||
    fail "quarn-sim printed other lines than the presets' build: $(diff "$work/want.out" "$work/sim.out" | head -n 5)"
QUARN_READER_APP="$app" QUARN_READER_STAND_IN="$stand_in" \
    bash "$source_dir/tools/reader-sim.sh" - <"$example" >"$work/drop-in.out" 2>&1 ||
    fail "the reader's program on the drop-in failed: $(head -n 3 "$work/drop-in.out")"
cmp -s "$work/want.out" "$work/drop-in.out" ||
    fail "the reader's program on the drop-in printed other lines than quarn-sim"
[ "$failed" -eq 0 ] && echo "the default generator ($generator) builds and plays $example"
exit "$failed"
