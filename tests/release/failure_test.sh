#!/usr/bin/env bash
# failure_test.sh REPO: when the build fails, tools/release.sh says so with
# the end of the build log (the compiler's own message) and exit 1, and the
# zip and sums of an earlier good run are gone rather than passing for this
# one's. The failure is a committed source file that does not compile.
# Before it, --tag: the project's own version is taken, another refused.
set -uo pipefail
repo=$1
if ! command -v arm-linux-gnueabi-g++ >/dev/null; then
    echo "SKIP: no arm-linux-gnueabi-g++ (Debian package g++-arm-linux-gnueabi)"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
c=$tmp/quarn
git clone -q "$repo" "$c" || { echo "FAIL: git clone"; exit 1; }
(cd "$c" && bash tools/release.sh >good.log 2>&1) || { echo "FAIL: the good release:"; tail -n 20 "$c/good.log"; exit 1; }
ls "$c"/build/release/quarn-*-reader.zip >/dev/null 2>&1 || { echo "FAIL: the good release left no zip"; exit 1; }

# A version tag that is not the project's version is refused: the release
# would otherwise carry another version's zip.
version=$(cmake -P "$c/cmake/version.cmake")
(cd "$c" && bash tools/release.sh --tag "v$version.9" >tag.out 2>tag.err)
rc=$?
[ "$rc" -eq 2 ] && grep -q "is not v$version" "$c/tag.err" ||
    fail "--tag v$version.9: exit $rc, stderr: $(cat "$c/tag.err")"
(cd "$c" && bash tools/release.sh --tag "v$version" >tag.out 2>tag.err) ||
    fail "--tag v$version refused: $(cat "$c/tag.err")"

printf 'static_assert(false, "quarn release probe: this commit does not compile");\n' \
    >"$c/src/game/release_probe.cpp"
git -C "$c" add src/game/release_probe.cpp
git -C "$c" -c user.name=test -c user.email=test@localhost commit -q -m "A source that does not compile" ||
    { echo "FAIL: git commit"; exit 1; }
(cd "$c" && bash tools/release.sh >bad.out 2>bad.err)
rc=$?
[ "$rc" -eq 1 ] || fail "a failing build: exit $rc, not 1"
grep -q 'quarn release probe' "$c/bad.err" || fail "the compiler's message is not shown on stderr"
grep -q '^release: the build failed' "$c/bad.err" || fail "no line says the build failed"
[ ! -s "$c/bad.out" ] || fail "a failing release printed on stdout: $(head -n 5 "$c/bad.out")"
! ls "$c"/build/release/quarn-*-reader.zip "$c/build/release/SHA256SUMS" 2>/dev/null ||
    fail "the earlier zip or sums are still there after a failed release"
[ "$failed" -eq 0 ] && echo "release: a failing build is shown and leaves no zip"
exit "$failed"
