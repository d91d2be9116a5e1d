#!/usr/bin/env bash
# Builds the download for reader owners: build/release/quarn-VERSION-reader.zip
# with applications/quarn.app, the install notes in English and Russian and
# SHA256SUMS. The same commit gives the same bytes in any folder at any time:
# every date is the last commit's, entries are sorted with fixed modes.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: tools/release.sh
Cross-builds the reader's quarn.app (preset reader-release) and packs
build/release/quarn-VERSION-reader.zip: applications/quarn.app, install-en.txt,
install-ru.txt and SHA256SUMS. The file dates are those of the last commit
(or SOURCE_DATE_EPOCH when set), so two checkouts of one commit give the same
zip byte for byte.
EOF
}
case "${1:-}" in
    "") ;;
    -h | --help) usage; exit 0 ;;
    *) echo "release: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
esac

cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi binutils-arm-linux-gnueabi \
    "${QUARN_RELEASE_PACKAGES[@]}"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) || {
        echo "release: not a git checkout; set SOURCE_DATE_EPOCH to the release's time" >&2
        exit 2
    }
fi
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    echo "release: warning: files differ from the last commit, so this zip is not that commit's" >&2
fi
case $SOURCE_DATE_EPOCH in
    '' | *[!0-9]*) echo "release: SOURCE_DATE_EPOCH '$SOURCE_DATE_EPOCH' is not whole seconds" >&2; exit 2 ;;
esac
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^project(quarn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no project version in CMakeLists.txt" >&2; exit 2; }

cmake --preset reader-release >/dev/null
cmake --build --preset reader-release

# Never pack a file that would not load on every reader.
bash tools/check-reader-binary.sh build/reader-release/quarn.app >/dev/null || {
    bash tools/check-reader-binary.sh build/reader-release/quarn.app | grep FAIL >&2
    echo "release: build/reader-release/quarn.app fails the reader binary check" >&2
    exit 1
}

out=build/release
zip_file=$out/quarn-$version-reader.zip
stage=build/reader-release/package
rm -rf "$stage"
mkdir -p "$stage/applications" "$out"
install -m 755 build/reader-release/quarn.app "$stage/applications/quarn.app"
for lang in en ru; do
    sed "s/@VERSION@/$version/g" "docs/release/install-$lang.txt" >"$stage/install-$lang.txt"
    chmod 644 "$stage/install-$lang.txt"
done
files=(applications/quarn.app install-en.txt install-ru.txt)
(cd "$stage" && sha256sum "${files[@]}" >SHA256SUMS && chmod 644 SHA256SUMS)
files+=(SHA256SUMS)
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# zip keeps local times and would add to an old archive; -X leaves out the
# owner and the extra time fields, -D the folder entries.
rm -f "$zip_file"
(cd "$stage" && printf '%s\n' "${files[@]}" | LC_ALL=C sort |
    TZ=UTC0 zip -q -X -D -9 "$OLDPWD/$zip_file" -@)
echo "release: $zip_file ($(stat -c %s "$zip_file") bytes)"
(cd "$out" && sha256sum "$(basename "$zip_file")")
