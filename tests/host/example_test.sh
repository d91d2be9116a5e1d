#!/usr/bin/env bash
# The README's example script, docs/examples/first-game.sim, played by the
# command given (quarn-sim, or tools/reader-sim.sh on the reader's binary):
# it runs to the end without a word on stderr, and its lines show the flag,
# the opening, the menu, the new Intermediate board and the quit.
#   example_test.sh COMMAND...      (the script comes on standard input)
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$@" - <"$here/docs/examples/first-game.sim" >"$tmp/out" 2>"$tmp/err"
rc=$?
[ "$rc" -eq 77 ] && exit 77
failed=0
fail() { echo "FAIL: $*"; failed=1; }
[ "$rc" -eq 0 ] || fail "exit status $rc"
[ ! -s "$tmp/err" ] || fail "stderr: $(cat "$tmp/err")"
states=$(grep '"event":"state"' "$tmp/out")
first=$(sed -n 1p <<<"$states")
second=$(sed -n 2p <<<"$states")
grep -q '"phase":1,' <<<"$first" || fail "the opening did not start the game: $first"
grep -q '"flags":1,' <<<"$first" || fail "the long OK did not flag: $first"
grep -q '"difficulty":1,"cols":16,"rows":16,"mines":40,' <<<"$second" ||
    fail "the menu gave no new Intermediate board: $second"
grep -q '"event":"menu"' "$tmp/out" || fail "Menu opened no menu"
[ "$(tail -n 2 "$tmp/out" | grep -c '"event":"close"')" -eq 1 ] || fail "Back did not close the app"
[ "$failed" -eq 0 ] && echo "the example plays through"
exit "$failed"
