#!/usr/bin/env bash
# Runs the reader binary check on FILE: "pass" wants exit 0, "fail" exit 1
# with a FAIL: line matching PATTERN (an extended regex). MAX_BYTES, when
# given, is the size the file must not exceed.
#   expect_check.sh pass|fail PATTERN FILE [MAX_BYTES]
set -uo pipefail
want=$1 pattern=$2 file=$3 max=${4:-}
out=$(bash "$(dirname "$0")/../../tools/check-reader-binary.sh" "$file")
rc=$?
echo "$out"
case $want in
pass) [ "$rc" -eq 0 ] && grep -qE "$pattern" <<<"$out" || { echo "expected the check to pass"; exit 1; } ;;
fail) [ "$rc" -eq 1 ] && grep -qE "^FAIL: .*$pattern" <<<"$out" ||
          { echo "expected exit 1 and a FAIL: line matching: $pattern (exit $rc)"; exit 1; } ;;
esac
if [ -n "$max" ] && [ "$(stat -c %s "$file")" -gt "$max" ]; then
    echo "larger than $max bytes"
    exit 1
fi
