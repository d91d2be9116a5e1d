#!/usr/bin/env bash
# home_url_test.sh REPO URL HOME_SIM: tools/release.sh --home-url URL in a
# clone of REPO's committed HEAD, as the release workflow runs it. The zip's
# README.txt and both notes give the address and its issues page on lines of
# their own, with nothing left to fill in; the packed quarn.app, played under
# qemu-arm on the ARM stand-in, shows the address on About's third line, in
# both languages, with the same lines and pixels as HOME_SIM (quarn-sim
# built with the same address).
set -uo pipefail
repo=$1
url=$2
home_sim=$3
stand_in=$repo/build/reader-stand-in/host/sim/drop-in
if ! command -v arm-linux-gnueabi-g++ >/dev/null || ! command -v qemu-arm >/dev/null; then
    echo "SKIP: no arm-linux-gnueabi-g++ or qemu-arm"
    exit 77
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

clone=$tmp/quarn
git clone -q "$repo" "$clone" || { echo "FAIL: git clone"; exit 1; }
(cd "$clone" && bash tools/release.sh --home-url "$url" >release.log 2>&1) ||
    { echo "FAIL: tools/release.sh --home-url:"; tail -n 20 "$clone/release.log"; exit 1; }
zips=("$clone"/build/release/quarn-*-reader.zip)
[ "${#zips[@]}" -eq 1 ] && [ -f "${zips[0]}" ] || { echo "FAIL: no one zip: ${zips[*]}"; exit 1; }
mkdir "$tmp/unpacked"
(cd "$tmp/unpacked" && unzip -q "${zips[0]}") || { echo "FAIL: cannot unpack ${zips[0]}"; exit 1; }

for note in README.txt install-en.txt install-ru.txt; do
    file=$tmp/unpacked/$note
    [ -f "$file" ] || { fail "the zip holds no $note"; continue; }
    grep -qxF "  $url" "$file" || fail "$note does not give the address on a line of its own"
    grep -qxF "  $url/issues" "$file" || fail "$note does not give the issues page"
    ! grep -qE '@[A-Z_]+@' "$file" || fail "$note still holds $(grep -oE '@[A-Z_]+@' "$file" | head -1)"
done

# About on the shipped file and on quarn-sim, the same address built in.
about() {  # about SIM... : the About scene in $lang, its picture in $out/about.png
    mkdir -p "$out/root"
    { echo "language $lang"; sed "s|@PNG@|$out/about.png|" "$repo/tests/scenes/about.sim"; } |
        "$@" --screen small --root "$out/root" - >"$out/lines" 2>"$out/err"
}
for lang in en ru; do
    out=$tmp/$lang-reader
    QUARN_READER_APP=$tmp/unpacked/applications/quarn.app QUARN_READER_STAND_IN=$stand_in \
        about bash "$repo/tools/reader-sim.sh" || fail "$lang: the packed quarn.app: $(cat "$out/err")"
    out=$tmp/$lang-sim
    about "$home_sim" || fail "$lang: quarn-sim: $(cat "$out/err")"
    python3 - "$tmp/$lang-reader/lines" "$url" <<'PY' || fail "$lang: About does not show the address"
import json, sys
texts = [e["text"] for e in map(json.loads, open(sys.argv[1], encoding="utf-8"))
         if e.get("event") == "message"]
sys.exit(0 if len(texts) == 1 and texts[0].split("\n")[3] == sys.argv[2] else 1)
PY
    sed "s|$tmp/$lang-reader|DIR|g" "$tmp/$lang-reader/lines" >"$tmp/a"
    sed "s|$tmp/$lang-sim|DIR|g" "$tmp/$lang-sim/lines" >"$tmp/b"
    cmp -s "$tmp/a" "$tmp/b" || fail "$lang: the packed quarn.app prints other lines than quarn-sim"
    cmp -s "$tmp/$lang-reader/about.png" "$tmp/$lang-sim/about.png" ||
        fail "$lang: the packed quarn.app's About is not quarn-sim's picture"
done

[ "$failed" -eq 0 ] && echo "release: the address in About, the notes and README.txt"
exit "$failed"
