#!/usr/bin/env bash
# every_test_labelled_test.sh CMAKE CTEST SCRIPT: tests/every_test_labelled.cmake
# on planted builds: one whose tests all carry a label passes and leaves the
# build's own ctest log (each test's output and time) as it was; one with a
# test without a label fails naming it; a folder that is no build fails.
set -uo pipefail
case ${1:-} in
    -h | --help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
[ $# -eq 3 ] || { echo "usage: every_test_labelled_test.sh CMAKE CTEST SCRIPT" >&2; exit 2; }
cmake=$1 ctest=$2 script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# plant NAME LABEL_OF_SECOND: a build with a test at its top and one in a
# folder below, the second labelled as given ("" for none).
plant() {
    mkdir -p "$work/$1/src/sub"
    cat >"$work/$1/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(planted NONE)
enable_testing()
add_test(NAME top.one COMMAND true)
set_tests_properties(top.one PROPERTIES LABELS top)
add_subdirectory(sub)
CMAKE
    printf 'add_test(NAME sub.two COMMAND true)\n' >"$work/$1/src/sub/CMakeLists.txt"
    [ -z "$2" ] || printf 'set_tests_properties(sub.two PROPERTIES LABELS %s)\n' "$2" >>"$work/$1/src/sub/CMakeLists.txt"
    "$cmake" -S "$work/$1/src" -B "$work/$1/build" >"$work/$1.configure" 2>&1 ||
        { cat "$work/$1.configure"; fail "$1: the planted build does not configure"; }
    # The log of the run this check is part of.
    mkdir -p "$work/$1/build/Testing/Temporary"
    printf 'the outer run: each test, its output and its time\n' >"$work/$1/build/Testing/Temporary/LastTest.log"
}
check() { "$cmake" -DCTEST="$ctest" -DBUILD="$work/$1/build" -P "$script" >"$work/$1.out" 2>&1; }

plant labelled sub
check labelled || { cat "$work/labelled.out"; fail "every test labelled, yet it failed"; }
grep -q "every one of the 2 tests" "$work/labelled.out" ||
    fail "the labelled build's two tests are not counted: $(cat "$work/labelled.out")"
[ "$(cat "$work/labelled/build/Testing/Temporary/LastTest.log")" = \
    'the outer run: each test, its output and its time' ] ||
    fail "the build's own ctest log was written over"

plant unlabelled ""
if check unlabelled; then
    fail "a test without a label passed"
else
    grep -q "sub.two" "$work/unlabelled.out" || fail "the test without a label is not named: $(cat "$work/unlabelled.out")"
fi
[ "$(cat "$work/unlabelled/build/Testing/Temporary/LastTest.log")" = \
    'the outer run: each test, its output and its time' ] ||
    fail "the build's own ctest log was written over (a test without a label)"

mkdir -p "$work/none/build"
if check none; then fail "a folder that is no build passed"; fi

[ "$failed" -eq 0 ] && echo "every_test_labelled: labels checked on a copy; the build's log kept"
exit "$failed"
