#!/usr/bin/env bash
# ci_run_test.sh CI_RUN: .ci/run takes the fresh Debian root's runner when
# ../shared/fresh-debian/run.sh is beside the checkout and tools/test.sh
# plainly otherwise, says which in its first line, ends with the verdict
# line and exits with the suite's status; a run that printed no verdict
# fails. Planted runners and test commands stand in for the real ones.
set -uo pipefail
case ${1:-} in
    -h | --help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
[ $# -eq 1 ] || { echo "usage: ci_run_test.sh CI_RUN" >&2; exit 2; }
ci_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The planted program: what it was given, its standard input and folder,
# then the lines of $work/say and the status of $work/status.
cat >"$work/planted" <<'PLANTED'
#!/usr/bin/env bash
printf '%s\n' "$PWD" "$*" >"$WORK/args"
cat >"$WORK/stdin"
cat "$WORK/say"
exit "$(cat "$WORK/status")"
PLANTED

# case NAME RUNNER(yes|no) STATUS WANT_STATUS WANT_FIRST WANT_LAST SAY...
case_() {
    local name=$1 runner=$2 status=$3 want_status=$4 want_first=$5 want_last=$6
    shift 6
    rm -rf "$work/top" && mkdir -p "$work/top/repo/.ci" "$work/top/repo/tools"
    cp "$ci_run" "$work/top/repo/.ci/run"
    if [ "$runner" = yes ]; then
        mkdir -p "$work/top/shared/fresh-debian"
        cp "$work/planted" "$work/top/shared/fresh-debian/run.sh"
    fi
    # A test command that is not the planted one fails loudly.
    if [ "$runner" = yes ]; then
        printf '#!/bin/sh\necho "checks: 9 passed, 0 failed"\nexit 0\n' >"$work/top/repo/tools/test.sh"
    else
        cp "$work/planted" "$work/top/repo/tools/test.sh"
    fi
    printf '%s\n' "$@" >"$work/say"
    echo "$status" >"$work/status"
    rm -f "$work/args" "$work/stdin"
    # From a file, not a pipe: a writer into a pipe nobody reads would die.
    echo "the test's own input" >"$work/input"
    (cd / && WORK=$work bash "$work/top/repo/.ci/run") <"$work/input" >"$work/out" 2>&1
    local got=$?
    [ "$got" -eq "$want_status" ] || fail "$name: exit $got, wanted $want_status"
    [ "$(head -n 1 "$work/out")" = "$want_first" ] ||
        fail "$name: first line '$(head -n 1 "$work/out")', wanted '$want_first'"
    [ "$(tail -n 1 "$work/out")" = "$want_last" ] ||
        fail "$name: last line '$(tail -n 1 "$work/out")', wanted '$want_last'"
    if [ -f "$work/args" ]; then
        [ "$(sed -n 1p "$work/args")" = "$work/top/repo" ] ||
            fail "$name: ran in $(sed -n 1p "$work/args"), not the checkout"
        [ ! -s "$work/stdin" ] || fail "$name: the suite read CI's standard input"
    else
        fail "$name: neither the runner nor tools/test.sh ran"
    fi
    if [ "$runner" = yes ] && [ -f "$work/args" ]; then
        [ "$(sed -n 2p "$work/args")" = "bash tools/test.sh" ] ||
            fail "$name: the runner was given '$(sed -n 2p "$work/args")', not the README's test command"
        # Nothing of the run's output is lost, only moved before the verdict.
        local line
        for line in "$@"; do
            grep -qxF -- "$line" "$work/out" || fail "$name: '$line' is missing from the output"
        done
    fi
    [ "$failed" -eq 0 ] || cat "$work/out"
}

fresh="ci: bash tools/test.sh in a fresh Debian 12 root (../shared/fresh-debian/run.sh)"
plain="ci: bash tools/test.sh on this machine (no ../shared/fresh-debian/run.sh)"
case_ "failed suite in the fresh root" yes 3 3 "$fresh" "checks: 5 passed, 1 failed" \
    "fresh-debian: building a Debian 12 root (once, cached in /var/tmp/x)" \
    "100% tests passed, 0 tests failed out of 4" "checks: 5 passed, 1 failed" \
    "fresh-debian: exit 3" "fresh-debian: root kept in /var/tmp/x/run.1"
case_ "green suite in the fresh root" yes 0 0 "$fresh" "checks: 7 passed, 0 failed" \
    "checks: 7 passed, 0 failed" "fresh-debian: exit 0"
case_ "the runner refused (not root)" yes 2 2 "$fresh" "checks: 0 passed, 1 failed" \
    "fresh-debian: needs root (chroot, mounts)"
case_ "the runner exited 0 with no verdict" yes 0 1 "$fresh" "checks: 0 passed, 1 failed" \
    "fresh-debian: exit 0"
case_ "no runner beside the checkout" no 0 0 "$plain" "checks: 4 passed, 0 failed" \
    "checks: 4 passed, 0 failed"
case_ "no runner, a failed suite" no 8 8 "$plain" "checks: 2 passed, 2 failed" \
    "checks: 2 passed, 2 failed"
# --help and a wrong argument run nothing.
rm -f "$work/args"
for arg in --help extra; do
    bash "$work/top/repo/.ci/run" "$arg" </dev/null >"$work/out" 2>&1
    rc=$?
    want=0
    [ "$arg" = --help ] || want=2
    [ "$rc" -eq "$want" ] || fail ".ci/run $arg: exit $rc, wanted $want"
    [ ! -e "$work/args" ] || fail ".ci/run $arg ran the suite"
done
grep -q '^usage: ' <(bash "$work/top/repo/.ci/run" --help) || fail ".ci/run --help prints no usage line"
[ "$failed" -eq 0 ] && echo ".ci/run: the fresh root when its runner is there, the plain command otherwise"
exit "$failed"
