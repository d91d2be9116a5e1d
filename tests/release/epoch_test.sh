#!/usr/bin/env bash
# epoch_test.sh SCRIPT: tools/release.sh refuses a SOURCE_DATE_EPOCH that a
# zip entry cannot hold (before 1980 or after 2107, or not whole seconds)
# with a message and exit 2, before it installs or builds anything, and
# takes the first and last second of that range. The build and package
# tools on PATH are stand-ins that note a call and fail.
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/refusing_tools.sh"
plant_refusing_tools "$work"
failed=0
run() {  # run VALUE: the script with that SOURCE_DATE_EPOCH; its exit code in rc
    rm -f "$work/called"
    SOURCE_DATE_EPOCH=$1 PATH="$work/bin:$PATH" timeout 20 bash "$script" >"$work/out" 2>"$work/err"
    rc=$?
}
# Refused: the second before 1980, the second after 2107, a value that
# overflows 64 bits, one that is past 2107 only when its leading zeros are
# read as decimal, and values that are not whole seconds.
for value in 315532799 4354819200 18446744073709551617 0004354819200 -1 1e9 0x20000000 \
    '1700000000 ' 1700000000.5; do
    run "$value"
    if [ "$rc" -ne 2 ] || ! grep -q SOURCE_DATE_EPOCH "$work/err"; then
        echo "FAIL: SOURCE_DATE_EPOCH='$value': exit $rc, stderr: $(cat "$work/err")"
        failed=1
    fi
    if [ -s "$work/called" ]; then
        echo "FAIL: SOURCE_DATE_EPOCH='$value' ran: $(cat "$work/called")"
        failed=1
    fi
done
# Taken: the first and the last second a zip can date, and leading zeros.
for value in 315532800 4354819199 000315532800; do
    run "$value"
    if grep -q SOURCE_DATE_EPOCH "$work/err"; then
        echo "FAIL: SOURCE_DATE_EPOCH='$value' refused: $(cat "$work/err")"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "release: SOURCE_DATE_EPOCH outside 1980..2107 refused"
exit "$failed"
