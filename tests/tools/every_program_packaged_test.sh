#!/usr/bin/env bash
# every_program_packaged_test.sh CHECKER SOURCE_DIR: the checker of the
# programs' packages fails where it should. With fonttools taken out of
# tools/deps.sh, the tree's pyftsubset is named with its package; on a
# planted tree and list, each planted call is reported as its row says:
# from a listed package, from one every Debian has, in no list, on no
# package, or not a program run at all (a function, a builtin, a word in
# quotes, a case pattern, a here-document's text).
set -uo pipefail
case ${1:-} in
    -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
[ $# -eq 2 ] || { echo "usage: every_program_packaged_test.sh CHECKER SOURCE_DIR" >&2; exit 2; }
checker=$1 source_dir=$2
command -v dpkg-query >/dev/null || { echo "no dpkg here (not Debian): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The tree's own lists less fonttools: the page's pyftsubset has no package.
sed -E 's/(^|[ (])fonttools([ )]|$)/\1\2/' "$source_dir/tools/deps.sh" >"$work/deps-no-fonttools.sh"
grep -qE '(^|[ (])fonttools([ )]|$)' "$work/deps-no-fonttools.sh" && fail "fonttools is still in the planted list"
python3 "$checker" "$source_dir" "$work/deps-no-fonttools.sh" >"$work/real.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "without fonttools in the list: exit $rc, wanted 1"
grep -qE '^FAIL: pyftsubset .*Debian package fonttools, which none of the lists' "$work/real.out" ||
    { cat "$work/real.out"; fail "without fonttools in the list, pyftsubset and fonttools are not named"; }

# A planted tree: one file per kind, each line a row of the table.
#   WANT|FILE|TEXT    WANT: ok:PACKAGE (passes, owned by PACKAGE), fail:PACKAGE
#   (in no list), nopackage (no Debian package has it), none:NAME (not reported)
mkdir -p "$work/tree/tools" "$work/tree/cmake" "$work/tree/tests/e2e" "$work/tree/tests/web"
cat >"$work/table" <<'TABLE'
ok:coreutils|tools/a.sh|sort -u list
ok:sed|tools/a.sh|out=$(sed -n 1p file)
ok:xdotool|tools/a.sh|timeout 10 xdotool key a
ok:findutils|tools/a.sh|find . -print0 | xargs -0 cp --parents -t dest
fail:zip|tools/a.sh|[ -f x ] && zip -q -r out.zip .
nopackage|tools/a.sh|if ! command -v no-such-program-q7 >/dev/null; then exit 1; fi
none:helper|tools/a.sh|helper() { echo hi; }; helper x
none:apt-get|tools/a.sh|echo "sudo apt-get install xdotool"
none:Ninja|tools/a.sh|case $1 in Ninja) echo n ;; esac
none:valgrind|tools/a.sh|cat <<'EOF'
none:valgrind|tools/a.sh|valgrind --help
none:valgrind|tools/a.sh|EOF
none:q7|tools/a.sh|list=(q7 sort)
ok:make|cmake/x.cmake|# built with Unix Makefiles here
fail:fonttools|cmake/x.cmake|find_program(X_PYFTSUBSET pyftsubset PATHS /usr/bin NO_DEFAULT_PATH)
ok:xdotool|tests/e2e/x.py|subprocess.run(["xdotool", "key", "a"], check=True)
fail:qemu-user|tests/web/x.mjs|const child = spawn('qemu-arm', ['-L', dir]);
TABLE
while IFS='|' read -r _ file text; do
    printf '%s\n' "$text" >>"$work/tree/$file"
done <"$work/table"
cat >"$work/deps.sh" <<'DEPS'
QUARN_BUILD_PACKAGES=(xdotool make)
QUARN_OTHER_PACKAGES=(cmake)
DEPS
python3 "$checker" "$work/tree" "$work/deps.sh" >"$work/planted.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "the planted tree: exit $rc, wanted 1"
while IFS='|' read -r want file text; do
    name=
    case $want in
        ok:*) grep -qE "^[^ ]+: ${want#ok:} \(" "$work/planted.out" ||
                  fail "'$text' ($file): no passing line for ${want#ok:}" ;;
        fail:*) grep -qE "^FAIL: [^ ]+ \($file:[0-9]+\) is in the Debian package ${want#fail:}," "$work/planted.out" ||
                    fail "'$text' ($file): not failed naming ${want#fail:}" ;;
        nopackage) grep -qE "^FAIL: no-such-program-q7 \($file:[0-9]+\): not on the PATH" "$work/planted.out" ||
                       fail "'$text' ($file): the program on no package is not failed" ;;
        none:*) name=${want#none:}
                ! grep -qE "^(FAIL: )?$name[: ]" "$work/planted.out" ||
                    fail "'$text' ($file): $name was taken for a program run" ;;
    esac
done <"$work/table"
[ "$failed" -eq 0 ] || cat "$work/planted.out"

# Misuse and outside input: a clear error, never a pass.
python3 "$checker" "$work/tree" "$work/missing.sh" >/dev/null 2>&1
[ $? -eq 2 ] || fail "a missing list file: not exit 2"
printf 'NOTHING=1\n' >"$work/empty.sh"
python3 "$checker" "$work/tree" "$work/empty.sh" >"$work/empty.out" 2>&1
[ $? -ne 0 ] && grep -q "no package lists" "$work/empty.out" || fail "a file with no lists passed"
[ "$failed" -eq 0 ] && echo "every_program_packaged: each planted fault found, nothing else"
exit "$failed"
