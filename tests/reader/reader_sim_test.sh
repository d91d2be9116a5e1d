#!/usr/bin/env bash
# tools/reader-sim.sh's command line: --help with and without a quarn-sim to
# take the list of commands from, and every message under reader-sim's own
# name. The played part needs the
# ARM stand-in and qemu-arm; 77 (skipped) without them.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
sim=$here/tools/reader-sim.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
run() {  # run SCRIPT ARGS...
    local script=$1
    shift
    printf '%b' "$script" | bash "$sim" "$@" >"$tmp/out" 2>"$tmp/err"
    rc=$?
}

# --help starts nothing: its list of options and commands is quarn-sim's,
# from the PC's quarn-sim, or a pointer to it when there is none.
QUARN_SIM=$tmp/none QUARN_READER_APP=$tmp/none run '' --help
[ "$rc" -eq 0 ] || fail "--help without quarn-sim exited $rc: $(cat "$tmp/err")"
head -n 1 "$tmp/out" | grep -q '^usage: tools/reader-sim.sh' || fail "--help: no usage line first"
grep -q 'quarn-sim --help' "$tmp/out" || fail "--help without quarn-sim does not point to it"
QUARN_READER_APP=$tmp/none run '' --help
[ "$rc" -eq 0 ] || fail "--help exited $rc: $(cat "$tmp/err")"
for command in '--screen WxH|NAME' 'hold K MS' 'menu ID|cancel' 'png FILE' 'large   1404x1872'; do
    grep -qF -- "$command" "$tmp/out" || fail "--help does not list '$command'"
done
QUARN_READER_APP=$tmp/none run '' -
[ "$rc" -eq 2 ] && grep -q "^reader-sim: $tmp/none is missing" "$tmp/err" ||
    fail "a missing app: exit $rc, $(cat "$tmp/err")"
# An option's value is a value: --root -h names a folder and asks no help.
for args in '--root -h -' '--screen --help -' '--panel -h -'; do
    # shellcheck disable=SC2086
    QUARN_READER_APP=$tmp/none run '' $args
    [ "$rc" -eq 2 ] && grep -q "^reader-sim: $tmp/none is missing" "$tmp/err" &&
        ! grep -q '^usage:' "$tmp/out" || fail "$args: exit $rc, $(head -c 300 "$tmp/out" "$tmp/err")"
done
# A closed standard input is no empty script, whatever the emulator opens.
QUARN_READER_APP=$tmp/none bash "$sim" - <&- >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 2 ] && grep -q '^reader-sim: cannot read the script from standard input: Bad file descriptor$' "$tmp/err" ||
    fail "a closed standard input: exit $rc, $(cat "$tmp/err")"

# A closed standard output too: exit 5, as quarn-sim's.
QUARN_READER_APP=$tmp/none bash "$sim" - >&- 2>"$tmp/err" </dev/null
rc=$?
[ "$rc" -eq 5 ] && grep -q '^reader-sim: cannot write standard output: Bad file descriptor$' "$tmp/err" ||
    fail "a closed standard output: exit $rc, $(cat "$tmp/err")"

if [ ! -f "${QUARN_READER_STAND_IN:-}/libinkview.so" ] || ! command -v qemu-arm >/dev/null; then
    echo "SKIP: no ARM stand-in or qemu-arm for the played part"
    [ "$failed" -eq 0 ] && exit 77
    exit 1
fi
run '' --fly
[ "$rc" -eq 2 ] && grep -q "^reader-sim: unknown option '--fly'" "$tmp/err" ||
    fail "--fly: exit $rc, $(cat "$tmp/err")"
run 'start\nfly\n' -
[ "$rc" -eq 2 ] && grep -q "^reader-sim: line 2: unknown command 'fly'" "$tmp/err" ||
    fail "a bad line: exit $rc, $(cat "$tmp/err")"
bash "$sim" - </ >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 2 ] && grep -q '^reader-sim: line 1: cannot read the script: Is a directory$' "$tmp/err" ||
    fail "a folder as standard input: exit $rc, $(cat "$tmp/err")"
run 'start\nstate\nexit\n' --screen hd -
grep -q '"screen_w":1072,"screen_h":1448,' "$tmp/out" || fail "--screen hd is not 1072x1448"
run 'start\nexit\n' --screen 300x300 -
[ "$rc" -eq 0 ] && grep -q '^reader-sim: warning: a 300x300 screen is smaller than 394x526' "$tmp/err" ||
    fail "a small screen: exit $rc, $(cat "$tmp/err")"
! grep -q 'quarn-sim' "$tmp/err" || fail "a message names quarn-sim: $(cat "$tmp/err")"
printf 'start\nstate\nexit\n' | bash "$sim" - >/dev/full 2>"$tmp/err"
rc=$?
[ "$rc" -eq 5 ] && grep -q '^reader-sim: cannot write standard output: No space left on device$' "$tmp/err" ||
    fail "a full standard output: exit $rc, $(cat "$tmp/err")"

[ "$failed" -eq 0 ] && echo "reader-sim's command line: all checks passed"
exit "$failed"
