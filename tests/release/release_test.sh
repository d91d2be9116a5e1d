#!/usr/bin/env bash
# release_test.sh REPO: tools/release.sh in two clones of REPO's committed
# HEAD, in folders of different names and depths, a second apart. The
# second clone is made untidy first: an untracked source file that breaks
# the build if compiled, an edited install note, and a stale CMake cache
# with other flags where the reader build once lived. Both zips must be the
# commit's, byte for byte, and the output quiet.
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

clone() {
    git clone -q "$repo" "$1" || { echo "FAIL: git clone into $1" >&2; exit 1; }
}
release() {  # release DIR: tools/release.sh there, its output in DIR/release.log
    (cd "$1" && bash tools/release.sh >release.log 2>&1) ||
        { echo "FAIL: tools/release.sh in $1:"; tail -n 20 "$1/release.log"; exit 1; }
}
a=$tmp/one/quarn
b=$tmp/a-second/folder/deeper/q
clone "$a"
release "$a"
sleep 1
clone "$b"
printf '#error an untracked file was built into the release\n' >"$b/src/game/untracked_probe.cpp"
printf 'AN EDIT THAT WAS NEVER COMMITTED\n' >>"$b/docs/release/install-en.txt"
(cd "$b" && cmake --preset reader-release -DCMAKE_CXX_FLAGS=-O0 >/dev/null 2>&1) ||
    fail "could not make the stale cache"
release "$b"

version=$(sed -n 's/^project(quarn VERSION \([0-9.]*\).*/\1/p' "$a/CMakeLists.txt")
zip_name=quarn-$version-reader.zip
za=$a/build/release/$zip_name
zb=$b/build/release/$zip_name
[ -f "$za" ] && [ -f "$zb" ] || { echo "FAIL: no $zip_name"; exit 1; }
cmp "$za" "$zb" || fail "the untidy clone's zip is not the clean one's"
cmp "$a/build/release/SHA256SUMS" "$b/build/release/SHA256SUMS" || fail "the two SHA256SUMS differ"

# Quiet: only the script's own lines, never the build's.
if grep -v '^release: ' "$a/release.log" | grep -q .; then
    fail "a good release printed more than its result:"; head -n 20 "$a/release.log"
fi
grep -q "^release: note: .*left out" "$b/release.log" ||
    fail "the untidy clone was not told its changes are left out"

# The zip's own sum lies beside it and checks it, as an owner would.
[ "$(cat "$a/build/release/SHA256SUMS")" = "$(cd "$a/build/release" && sha256sum "$zip_name")" ] ||
    fail "build/release/SHA256SUMS is not the zip's one line: $(cat "$a/build/release/SHA256SUMS")"
(cd "$a/build/release" && sha256sum --quiet -c SHA256SUMS) || fail "build/release/SHA256SUMS does not check"

# What the zip holds: its entries in order, their modes and dates, and
# their contents checked by the zip's own SHA256SUMS.
epoch=$(git -C "$a" log -1 --format=%ct)
mkdir -p "$tmp/unpacked"
python3 - "$za" "$tmp/unpacked" "$epoch" <<'PY' || failed=1
import calendar, sys, zipfile
path, dest, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
want = ["README.txt", "SHA256SUMS", "applications/quarn.app", "install-en.txt", "install-ru.txt"]
modes = {"applications/quarn.app": 0o100755}
with zipfile.ZipFile(path) as z:
    infos = z.infolist()
    names = [i.filename for i in infos]
    if names != want:
        print("FAIL: entries", names, "not", want)
        sys.exit(1)
    bad = False
    for i in infos:
        mode = i.external_attr >> 16
        if mode != modes.get(i.filename, 0o100644):
            print("FAIL: %s has mode %o" % (i.filename, mode)); bad = True
        # DOS times count in steps of two seconds.
        if abs(calendar.timegm(i.date_time + (0, 0, 0)) - epoch) > 1:
            print("FAIL: %s is dated %s, not at the commit's %d" % (i.filename, i.date_time, epoch)); bad = True
    z.extractall(dest)
sys.exit(1 if bad else 0)
PY
(cd "$tmp/unpacked" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
# Each note is the committed one with the version filled in and, built
# without an address, lines that point elsewhere in place of the address.
for note in README.txt install-en.txt install-ru.txt; do
    python3 - "$a/docs/release/$note" "$tmp/unpacked/$note" "$version" <<'PY' ||
import re, sys
committed = open(sys.argv[1], encoding="utf-8").read().replace("@VERSION@", sys.argv[3])
packed = open(sys.argv[2], encoding="utf-8").read()
want, got = committed.split("\n"), packed.split("\n")
ok = len(want) == len(got) and all(
    w == g or (re.fullmatch(r"  @(HOME|ISSUES)_(EN|RU)@", w) and g.startswith("  ") and
               "http" not in g and "@" not in g)
    for w, g in zip(want, got))
sys.exit(0 if ok else 1)
PY
        fail "$note is not the committed note"
done
for note in install-en.txt install-ru.txt; do
    grep -q 'applications/quarn.app' "$tmp/unpacked/$note" || fail "$note does not say where to copy"
    grep -q '/mnt/ext1/system/config/quarn.cfg' "$tmp/unpacked/$note" ||
        fail "$note does not say where settings live"
    ! grep -q '@VERSION@' "$tmp/unpacked/$note" || fail "$note still holds @VERSION@"
done
! grep -q 'NEVER COMMITTED' "$tmp/unpacked/install-en.txt" || fail "an uncommitted edit reached the zip"
bash "$repo/tools/check-reader-binary.sh" "$tmp/unpacked/applications/quarn.app" >/dev/null ||
    fail "the packed quarn.app fails the reader binary check"

[ "$failed" -eq 0 ] && echo "release: the commit's bytes from a clean and an untidy clone"
exit "$failed"
