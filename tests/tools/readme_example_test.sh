#!/usr/bin/env bash
# readme_example_test.sh REPO: the README's quarn-sim commands, run as a
# person pastes them into a shell at the checkout's top, play the example
# to its end (the app closes) and print quarn-sim's help.
set -uo pipefail
repo=$1
block=$(sed -n '/^### quarn-sim$/,/^### /p' "$repo/README.md" | sed -n '/^```$/,/^```$/p' | grep -v '^```$')
[ -n "$block" ] || { echo "FAIL: no command block under '### quarn-sim' in README.md"; exit 1; }
out=$(cd "$repo" && bash -e -c "$block" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: the README's quarn-sim commands: exit $rc"; echo "$out" | tail -n 20; exit 1; }
grep -q '"event":"close"' <<<"$out" || { echo "FAIL: the example did not close the app"; exit 1; }
grep -q '^Usage: quarn-sim' <<<"$out" || { echo "FAIL: no quarn-sim help"; exit 1; }
echo "README: the quarn-sim example plays"
