#!/usr/bin/env bash
# A checkout's folder name is data: a copy of this tree in a folder named
# with spaces, glob and shell characters configures, builds the programs
# whose link lines name files of the tree (quarn-sim, the drop-in library
# and the reader's program on it) and plays the README's example on both
# the same; a folder whose name the build cannot carry stops the configure
# with a message naming the character, having built and run nothing.
#   odd_path_test.sh SOURCE_DIR
set -uo pipefail
case ${1:-} in
    -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
[ $# -eq 1 ] || { echo "usage: odd_path_test.sh SOURCE_DIR" >&2; exit 2; }
source_dir=$1
command -v git >/dev/null && git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1 ||
    { echo "not a git checkout (the copy is of its files): skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# copy_tree DEST: the checkout's files as they are now, committed or not.
copy_tree() {
    mkdir -p "$1"
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -t "$1" 2>/dev/null) || true
    [ -f "$1/CMakeLists.txt" ] || { echo "could not copy the tree to $1"; exit 1; }
}
configure() {
    cmake -S "$1" -B "$1/build/odd" -G Ninja -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF -DQUARN_SDL=OFF
}

# Builds and plays.
good="$work/a b*c[d](e)&f,g\`h#i!j{k}~l"
copy_tree "$good"
configure "$good" >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "configure in: $good"; }
if [ "$failed" -eq 0 ]; then
    cmake --build "$good/build/odd" --target quarn-sim quarn-drop-in-app >"$work/build.log" 2>&1 ||
        { tail -n 30 "$work/build.log"; fail "build in: $good"; }
fi
if [ "$failed" -eq 0 ]; then
    example="$good/docs/examples/first-game.sim"
    "$good/build/odd/host/sim/quarn-sim" - <"$example" >"$work/sim.out" 2>&1 || fail "quarn-sim failed"
    QUARN_READER_APP="$good/build/odd/host/drop_in/quarn-drop-in-app" \
        QUARN_READER_STAND_IN="$good/build/odd/host/drop_in/drop-in" \
        bash "$good/tools/reader-sim.sh" - <"$example" >"$work/drop-in.out" 2>&1 ||
        fail "the reader's program on the drop-in failed: $(head -n 3 "$work/drop-in.out")"
    cmp -s "$work/sim.out" "$work/drop-in.out" ||
        fail "the reader's program on the drop-in printed other lines than quarn-sim"
    [ -s "$work/sim.out" ] || fail "quarn-sim printed nothing"
fi
rm -rf "$good"

# Stops at configure, naming the character; nothing in the name runs.
refused() {
    local dir=$1 name=$2
    copy_tree "$dir"
    if configure "$dir" >"$work/refused.log" 2>&1; then
        fail "configured in a folder holding $name: $dir"
    elif ! grep -qF "holds $name" "$work/refused.log"; then
        cat "$work/refused.log"
        fail "the configure's message does not name $name"
    fi
    [ ! -e "$work/ran" ] || fail "a command in the folder's name ran: $dir"
    [ ! -e "$dir/build/odd/build.ninja" ] || fail "a build was written in: $dir"
    rm -rf "$dir"
}
cd "$work" || exit 1
refused "$work/q\$(touch ran)x" "a dollar sign"
refused "$work/q\"x" "a double quote"
refused "$work/q'x" "a single quote"
refused "$work/q
x" "a newline"
refused "$work/q;x" "a semicolon"
[ "$failed" -eq 0 ] && echo "odd folder names: built and played, or refused by name"
exit "$failed"
