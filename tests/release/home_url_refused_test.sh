#!/usr/bin/env bash
# home_url_refused_test.sh REPO: the project's address comes from outside,
# so both places that take it, cmake/home_url.cmake (the configure) and
# tools/release.sh --home-url, refuse the same addresses with a message: a
# release.sh refusal exits 2 before it installs or builds anything (the
# tools on PATH are stand-ins that note a call and fail). Plain https
# addresses up to 200 bytes are taken by both. A configure of the tree with
# a refused address stops, naming it.
set -uo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "${BASH_SOURCE[0]}")/refusing_tools.sh"
plant_refusing_tools "$work"
real_cmake=$(command -v cmake)
failed=0
fail() { echo "FAIL: $*"; failed=1; }

long=https://github.com/o/$(printf 'q%.0s' {1..179})  # 200 bytes
taken=("https://github.com/owner/quarn" "https://git.example.org:8443/a/b.c_d~e-f" "https://x"
       "$long")
refused=("http://github.com/o/quarn" "HTTPS://github.com/o/quarn" "https://github.com/o/quarn/"
         'https://github.com/o/q"uarn' "https://github.com/o/q'uarn" 'https://github.com/o/q\uarn'
         $'https://github.com/o/quarn\n' $'https://github.com/o/quarn\nrm -rf ~'
         $'https://github.com/o/quarn\e[2J' "https://github.com/o/quarn x" 'https://github.com/o/quarn;id' 'https://github.com/o/$(id)'
         'https://github.com/o/`id`' "https://github.com/o/quarn?tab=1" "https://github.com/o/quarn#a"
         "https://github.com/o/q%22" "https://user@github.com/o/quarn" "https://github.com//quarn"
         "https://" "https:///o/quarn" "https://-github.com/o" "https://github..com/o"
         "https://github.com:/o" "https://github.com/o/кварн" "${long}q" "ftp://github.com/o/q" "")
# The empty address is taken by the configure (no address: About points to the
# README) but release.sh --home-url '' asks for one: it is the last case.

configure_check() {  # configure_check URL: cmake/home_url.cmake's verdict; its output in $work/err
    "$real_cmake" "-DQUARN_HOME_URL=$1" -P "$repo/cmake/home_url.cmake" >"$work/err" 2>&1
}
release_check() {  # release_check URL: release.sh's exit code in rc, its stderr in $work/err
    rm -f "$work/called"
    (cd "$work" && PATH="$work/bin:$PATH" timeout 20 bash "$repo/tools/release.sh" \
        --home-url "$1" >/dev/null 2>"$work/err")
    rc=$?
}

for url in "${taken[@]}"; do
    configure_check "$url" || fail "the configure refuses $(printf %q "$url"): $(cat "$work/err")"
    release_check "$url"
    ! grep -q -- --home-url "$work/err" ||
        fail "release.sh refuses $(printf %q "$url"): $(cat "$work/err")"
done
for url in "${refused[@]}"; do
    shown=$(printf %q "$url")
    if [ -n "$url" ]; then
        configure_check "$url" && fail "the configure takes $shown"
        grep -q QUARN_HOME_URL "$work/err" || fail "the configure's refusal of $shown names nothing"
        ! grep -q $'\e' "$work/err" || fail "the configure's refusal of $shown prints an escape"
    fi
    release_check "$url"
    { [ "$rc" -eq 2 ] && grep -q -- --home-url "$work/err"; } ||
        fail "release.sh --home-url $shown: exit $rc, stderr: $(cat "$work/err")"
    [ ! -s "$work/called" ] || fail "release.sh --home-url $shown ran: $(cat "$work/called")"
done

# The tree's own configure, as the release build would run it.
"$real_cmake" -S "$repo" -B "$work/tree" -G Ninja -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF \
    -DQUARN_SDL=OFF '-DQUARN_HOME_URL=https://github.com/o/q"; touch pwned; "' >"$work/err" 2>&1 &&
    fail "the tree configures with a quote in its address"
grep -q 'QUARN_HOME_URL' "$work/err" || fail "the configure's refusal names nothing: $(tail -5 "$work/err")"
[ ! -e "$work/tree/pwned" ] && [ ! -e pwned ] || fail "the address ran as a command"

[ "$failed" -eq 0 ] && echo "release: every address but a plain https one refused"
exit "$failed"
