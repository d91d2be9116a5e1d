#!/usr/bin/env bash
# play_help_test.sh PLAY_SCRIPT WINDOW: tools/play.sh --help lists every
# option the window takes (its own --help), so the one help a person reads
# first cannot fall behind the program.
set -uo pipefail
play=$1
window=$2
script_help=$(bash "$play" --help) || { echo "FAIL: $play --help failed"; exit 1; }
window_help=$("$window" --help) || { echo "FAIL: $window --help failed"; exit 1; }
options=$(sed -n '/^Options:/,/^$/p' <<<"$window_help" | grep -oE '^  --[a-z-]+' | sed 's/^ *//' | grep -vx -- --help)
[ -n "$options" ] || { echo "FAIL: no options found in the window's --help"; exit 1; }
failed=0
for option in $options; do
    grep -qE -- "(^|[[:space:]])$option([[:space:]]|$)" <<<"$script_help" ||
        { echo "FAIL: tools/play.sh --help does not list $option"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "tools/play.sh --help lists the window's options:" $options
exit "$failed"
