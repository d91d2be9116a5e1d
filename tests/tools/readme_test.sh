#!/usr/bin/env bash
# readme_test.sh REPO: what README.md tells a person holds in the checkout:
# every relative link and picture names a file there (the releases and
# issues pages are the repository's own on GitHub), every `bash tools/X.sh` is a script there, the zip
# it names is the one tools/release.sh makes of this version, and its two
# set-up commands are the ones CI runs.
set -uo pipefail
repo=$1
readme=$repo/README.md
failed=0
fail() { echo "FAIL: $*"; failed=1; }

while read -r target; do
    target=${target%%#*}
    [ -n "$target" ] || continue
    case $target in
        http://* | https://* | ../../releases | ../../releases/* | ../../issues | ../../issues/*) continue ;;
    esac
    [ -e "$repo/$target" ] || fail "README links to $target, which is not there"
done < <(grep -oE '\]\([^)]+\)' "$readme" | sed -E 's/^\]\(//; s/\)$//')

# A link to a section names a heading, as GitHub makes its anchor: lower
# case, punctuation dropped, spaces as hyphens.
anchors=$(grep -E '^#+ ' "$readme" | sed -E 's/^#+ //' | tr '[:upper:]' '[:lower:]' |
    sed -E "s/[^a-z0-9 _-]//g; s/ /-/g")
while read -r anchor; do
    grep -qx -- "$anchor" <<<"$anchors" || fail "README links to #$anchor, which no heading makes"
done < <(grep -oE '\]\(#[^)]+\)' "$readme" | sed -E 's/^\]\(#//; s/\)$//')

while read -r script; do
    [ -f "$repo/$script" ] || fail "README runs $script, which is not there"
done < <(grep -oE 'bash tools/[a-z0-9-]+\.sh' "$readme" | sed 's/^bash //' | sort -u)

version=$(sed -n 's/^project(quarn VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
grep -q "quarn-$version-reader.zip" "$readme" || fail "README does not name quarn-$version-reader.zip"
other=$(grep -oE 'quarn-[0-9.]+-reader\.zip' "$readme" | sort -u | grep -vx "quarn-$version-reader.zip")
[ -z "$other" ] || fail "README names another version's zip: $other"

# An owner is told the truth: the zip is on the Releases page once a release
# is published, and how to build it until then; where to report, by a link.
download=$(sed -n '/^### Download/,/^### /p' "$readme")
grep -qF '](../../releases)' <<<"$download" && grep -q 'once a release is published' <<<"$download" ||
    fail "README's Download does not say the zip comes with a published release"
grep -qF 'bash tools/release.sh' <<<"$download" || fail "README's Download does not say how to build the zip"
grep -qF '](../../issues)' "$readme" || fail "README does not link the issues page"

# The developers' set-up: exactly two commands, each in a block of its own,
# and CI runs the test one.
setup=$(sed -n '/^### Set up/,/^### /p' "$readme" | sed -n '/^```$/,/^```$/p' | grep -v '^```$')
[ "$setup" = $'bash tools/play.sh\nbash tools/test.sh' ] ||
    fail "the set-up commands are not tools/play.sh and tools/test.sh: $setup"
grep -qE '^\s+run: bash tools/test.sh$' "$repo/.github/workflows/ci.yml" ||
    fail "ci.yml does not run bash tools/test.sh"

[ "$failed" -eq 0 ] && echo "README: links, scripts, the zip's name and the set-up hold"
exit "$failed"
