#!/usr/bin/env bash
# Everything CI checks: the Debian packages, then the ci workflow, then one
# verdict line for the whole run.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/test.sh
Checks everything CI checks: installs the Debian packages the builds need
(as root; otherwise prints the one apt-get line), then runs
  cmake --workflow --preset ci
the dev build and every test of it, which configure, build and test the
other builds too (asan, arm, reader, the ARM stand-ins on Debian's glibc
and on glibc 2.4, fuzz, the soak, the page).
The last line is the verdict, "checks: N passed, N failed": the dev
configure and build steps and every ctest test, each one check; a test
that skipped itself (the glibc 2.4 checks without ../shared/old-glibc, say)
is neither, and the line before says how many were.
Environment: CTEST_PARALLEL_LEVEL (tests at once; default, the cores),
QUARN_FUZZ_SECONDS (each fuzz target's run; default 60).
USAGE
}
. "$(dirname "$0")/deps.sh"
quarn_no_arguments test "$@"
cd "$(dirname "$0")/.."
quarn_need_packages "${QUARN_TEST_PACKAGES[@]}"

# The test presets leave the number of tests at once to ctest's default.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
cmake --workflow --preset ci 2>&1 | tee "$log" || status=$?

# ctest's summary: "100% tests passed, 0 tests failed out of 412".
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
if [ -n "$summary" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$summary")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    # ctest counts a skipped test among the passed: it is neither here.
    skipped=$(sed -n '/^The following tests did not run:/,/^$/p' "$log" | grep -c '(Skipped)' || true)
    [ "$skipped" -eq 0 ] || echo "checks skipped: $skipped (listed above, under \"did not run\")"
    echo "checks: $((total - failed - skipped + 2)) passed, $failed failed"
else
    # No test ran: the configure or the build step failed.
    steps=$(grep -c '^Executing workflow step' "$log" || true)
    echo "checks: $((steps > 0 ? steps - 1 : 0)) passed, 1 failed"
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
