#!/usr/bin/env bash
# faults_test.sh NODE_MODULES: the workflow lint finds each fault of
# faulty/*.yml, alone in a folder, with exit 1 and the finding that the
# file's first line expects ("# expect: TEXT"); a folder without any
# workflow is an error (exit 2), not a pass.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
modules=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for case in "$here"/faulty/*.yml; do
    want=$(sed -n '1s/^# expect: //p' "$case")
    [ -n "$want" ] || { echo "FAIL: $case has no '# expect:' line"; failed=1; continue; }
    rm -rf "$tmp/wf" && mkdir "$tmp/wf" && cp "$case" "$tmp/wf/"
    node "$here/lint.cjs" "$modules" "$tmp/wf" >"$tmp/out" 2>&1
    rc=$?
    if [ "$rc" -ne 1 ] || ! grep -qF -- "$want" "$tmp/out"; then
        echo "FAIL: $(basename "$case"): exit $rc, wanted 1 and '$want':"
        cat "$tmp/out"
        failed=1
    fi
done
rm -rf "$tmp/wf" && mkdir "$tmp/wf"
node "$here/lint.cjs" "$modules" "$tmp/wf" >"$tmp/out" 2>&1
rc=$?
[ "$rc" -eq 2 ] || { echo "FAIL: an empty folder: exit $rc, not 2"; cat "$tmp/out"; failed=1; }
[ "$failed" -eq 0 ] && echo "workflows: every planted fault found"
exit "$failed"
