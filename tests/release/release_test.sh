#!/usr/bin/env bash
# release_test.sh REPO: tools/release.sh in two fresh clones of REPO's
# committed HEAD, in folders of different names and depths, a second apart.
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

build() {  # build DIR: clone and release there; the zip's path on stdout
    git clone -q "$repo" "$1" || { echo "FAIL: git clone into $1" >&2; return 1; }
    (cd "$1" && bash tools/release.sh >release.log 2>&1) ||
        { echo "FAIL: tools/release.sh in $1:" >&2; tail -n 20 "$1/release.log" >&2; return 1; }
}
a=$tmp/one/quarn
b=$tmp/a-second/folder/deeper/q
build "$a" || exit 1
sleep 1
build "$b" || exit 1
zip_name=quarn-$(sed -n 's/^project(quarn VERSION \([0-9.]*\).*/\1/p' "$a/CMakeLists.txt")-reader.zip
za=$a/build/release/$zip_name
zb=$b/build/release/$zip_name
[ -f "$za" ] && [ -f "$zb" ] || { echo "FAIL: no $zip_name"; exit 1; }
cmp "$za" "$zb" || fail "the two zips differ"
! grep -q warning "$a/release.log" || fail "a fresh clone is warned of: $(grep warning "$a/release.log")"
cmp "$a/build/reader-release/quarn.app" "$b/build/reader-release/quarn.app" ||
    fail "the two quarn.app differ"

# What the zip holds: its entries in order, their modes and dates, and
# their contents checked by the zip's own SHA256SUMS.
epoch=$(git -C "$a" log -1 --format=%ct)
mkdir -p "$tmp/unpacked"
python3 - "$za" "$tmp/unpacked" "$epoch" <<'PY' || failed=1
import calendar, sys, zipfile
path, dest, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
want = ["SHA256SUMS", "applications/quarn.app", "install-en.txt", "install-ru.txt"]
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
cmp "$tmp/unpacked/applications/quarn.app" "$a/build/reader-release/quarn.app" ||
    fail "the packed quarn.app is not the one built"
for note in install-en.txt install-ru.txt; do
    grep -q 'applications/quarn.app' "$tmp/unpacked/$note" || fail "$note does not say where to copy"
    grep -q '/mnt/ext1/system/config/quarn.cfg' "$tmp/unpacked/$note" ||
        fail "$note does not say where settings live"
    ! grep -q '@VERSION@' "$tmp/unpacked/$note" || fail "$note still holds @VERSION@"
done
bash "$repo/tools/check-reader-binary.sh" "$tmp/unpacked/applications/quarn.app" ||
    fail "the packed quarn.app fails the reader binary check"

[ "$failed" -eq 0 ] && echo "release: the same bytes from two clones"
exit "$failed"
