#!/usr/bin/env bash
# Builds the download for reader owners from the committed tree alone (see
# usage). Nothing of the working tree but this script reaches the zip: no
# uncommitted edit, no untracked file, no earlier build's cache.
set -euo pipefail

usage() {
    cat <<'EOF'
usage: tools/release.sh [--tag TAG] [--home-url URL]
Builds the reader's quarn.app from the last commit and packs it for reader
owners:
  build/release/quarn-VERSION-reader.zip  applications/quarn.app, README.txt,
                                          install-en.txt, install-ru.txt and
                                          SHA256SUMS (for the files inside)
  build/release/SHA256SUMS                the zip's own sum, to check the
                                          download before unpacking it
The commit (git archive HEAD) is exported into build/reader-release and
configured there afresh (preset reader-release), so uncommitted edits,
untracked files and earlier builds never reach the zip. Every date in the
zip is the commit's, or SOURCE_DATE_EPOCH's when set (whole seconds from
1980-01-01 to 2107-12-31 UTC, the zip's date range), and entries are sorted
with fixed modes: one commit gives the same bytes in any folder at any time.
Prints the zip and its sum; the build log only when something fails.
  --tag TAG       refuse unless TAG is vVERSION (a version tag being released)
  --home-url URL  the project's address (https://HOST/PATH, at most 200
                  bytes, letters, digits and . / : _ ~ - only), shown on
                  About's third line and, with URL/issues, in the notes and
                  README.txt; without it they point to the README and to
                  the page the zip came from
EOF
}
tag=
home_url=
while [ $# -gt 0 ]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --tag)
            [ $# -ge 2 ] || { echo "release: --tag needs a tag name" >&2; exit 2; }
            tag=$2
            shift 2
            ;;
        --home-url)
            [ $# -ge 2 ] && [ -n "$2" ] || { echo "release: --home-url needs an address" >&2; exit 2; }
            home_url=$2
            shift 2
            ;;
        *) echo "release: unknown argument '$1'" >&2; usage | sed -n 1p >&2; exit 2 ;;
    esac
done

# A zip entry's date counts years from 1980 in seven bits: outside that range
# zip would write 1980 or a wrapped year and still succeed.
epoch_first=315532800   # 1980-01-01 00:00:00 UTC
epoch_last=4354819199   # 2107-12-31 23:59:59 UTC
check_epoch() {  # check_epoch VALUE WHERE
    case $1 in
        '' | *[!0-9]*)
            echo "release: $2 '$1' is not a number of whole seconds" >&2
            exit 2
            ;;
    esac
    # Leading zeros would read as octal; more than 10 digits is past 2107.
    local digits=${1#"${1%%[!0]*}"}
    if [ ${#digits} -gt 10 ] || [ "$((10#${digits:-0}))" -lt "$epoch_first" ] ||
        [ "$((10#${digits:-0}))" -gt "$epoch_last" ]; then
        echo "release: $2 '$1' is outside the zip's dates," \
            "$epoch_first (1980-01-01) to $epoch_last (2107-12-31 UTC)" >&2
        exit 2
    fi
}
[ -z "${SOURCE_DATE_EPOCH:-}" ] || check_epoch "$SOURCE_DATE_EPOCH" SOURCE_DATE_EPOCH

# The address reaches a C string, the notes and the build's command line: the
# rule of cmake/home_url.cmake (which the configure applies again), checked
# here before anything is installed or built. In the C locale, so that the
# ranges are ASCII and the length counts bytes.
check_home_url() (
    LC_ALL=C
    url=$1
    label='[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?'
    plain="^https://$label(\\.$label)*(:[0-9]+)?(/[A-Za-z0-9._~-]+)*\$"
    if [ "${#url}" -gt 200 ]; then
        echo "release: --home-url is ${#url} bytes long; at most 200 fit About's text" >&2
    elif ! [[ $url =~ $plain ]]; then
        printf 'release: --home-url is not a plain https address (https://HOST/PATH,\n' >&2
        printf '  letters, digits and . / : _ ~ - only, no / at the end): %q\n' "$url" >&2
    else
        exit 0
    fi
    exit 2
)
[ -z "$home_url" ] || check_home_url "$home_url" || exit 2

cd "$(dirname "$0")/.."
repo=$(pwd)
. tools/deps.sh
quarn_need_packages cmake ninja-build g++-arm-linux-gnueabi binutils-arm-linux-gnueabi \
    "${QUARN_RELEASE_PACKAGES[@]}"

commit=$(git rev-parse --verify -q 'HEAD^{commit}' 2>/dev/null) || {
    echo "release: $repo is not a git checkout with a commit; the zip is built from one" >&2
    exit 2
}
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
    check_epoch "$SOURCE_DATE_EPOCH" "the commit's date"
fi
export SOURCE_DATE_EPOCH
changed=$(git status --porcelain 2>/dev/null | wc -l)
if [ "$changed" -gt 0 ]; then
    echo "release: note: $changed changed or untracked files are left out; the zip is commit ${commit:0:12}" >&2
fi

version=$(sed -n 's/^project(quarn VERSION \([0-9.]*\).*/\1/p' < <(git show "$commit:CMakeLists.txt"))
[ -n "$version" ] || { echo "release: no project version in CMakeLists.txt" >&2; exit 2; }
if [ -n "$tag" ] && [ "$tag" != "v$version" ]; then
    echo "release: tag '$tag' is not v$version, the version in CMakeLists.txt" >&2
    exit 2
fi

work=build/reader-release
src=$work/src
log=$work/build.log
out=build/release
# A zip left from an earlier run must not pass for this one's if it fails.
rm -rf "$work"
rm -f "$out"/quarn-*-reader.zip "$out/SHA256SUMS"
mkdir -p "$src"
git archive --format=tar "$commit" | tar -x -C "$src"

# The build's own output goes to the log; a failure shows its end.
failed() {
    echo "release: $1 failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
}
(cd "$src" && cmake --preset reader-release "-DQUARN_HOME_URL=$home_url") >"$log" 2>&1 ||
    failed "configuring"
(cd "$src" && cmake --build --preset reader-release) >>"$log" 2>&1 || failed "the build"
app=$src/build/reader-release/quarn.app

# Never pack a file that would not load on every reader.
bash "$src/tools/check-reader-binary.sh" "$app" >>"$log" 2>&1 || {
    grep FAIL "$log" >&2 || true
    echo "release: $app fails the reader binary check" >&2
    exit 1
}

zip_name=quarn-$version-reader.zip
zip_file=$out/$zip_name
stage=$work/package
mkdir -p "$stage/applications" "$out"
install -m 755 "$app" "$stage/applications/quarn.app"
# The notes as the build filled them in (cmake/release_notes.cmake).
notes=(README.txt install-en.txt install-ru.txt)
for note in "${notes[@]}"; do
    install -m 644 "$src/build/reader-release/release/$note" "$stage/$note"
done
files=(applications/quarn.app "${notes[@]}")
(cd "$stage" && sha256sum "${files[@]}" >SHA256SUMS && chmod 644 SHA256SUMS)
files+=(SHA256SUMS)
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# zip keeps local times and would add to an old archive; -X leaves out the
# owner and the extra time fields, -D the folder entries.
(cd "$stage" && printf '%s\n' "${files[@]}" | LC_ALL=C sort |
    TZ=UTC0 zip -q -X -D -9 "$repo/$zip_file" -@) >>"$log" 2>&1 || failed "zip"
(cd "$out" && sha256sum "$zip_name" >SHA256SUMS)
echo "release: $zip_file ($(stat -c %s "$zip_file") bytes), commit ${commit:0:12}"
echo "release: $out/SHA256SUMS: $(cat "$out/SHA256SUMS")"
