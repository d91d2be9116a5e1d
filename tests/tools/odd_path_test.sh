#!/usr/bin/env bash
# A checkout's folder name is data: a copy of this tree in a folder named
# with spaces, glob and shell characters configures, builds the programs
# whose link lines name files of the tree (quarn-sim, the drop-in library
# and the reader's program on it) and plays the README's example on both
# the same; a folder whose name the build cannot carry stops the configure
# with a message naming the character, having built and run nothing. Both
# generators CMake offers here, Ninja and Unix Makefiles.
#   odd_path_test.sh SOURCE_DIR SIM APP STAND_IN
# (quarn-sim, the reader's program and the drop-in's folder, relative to a
# build of the tree)
set -uo pipefail
case ${1:-} in
    -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
esac
[ $# -eq 4 ] || { echo "usage: odd_path_test.sh SOURCE_DIR SIM APP STAND_IN" >&2; exit 2; }
source_dir=$1 sim_in_build=$2 app_in_build=$3 stand_in_in_build=$4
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
# make builds one file at a time unless told otherwise; Ninja takes every core.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
configure() {
    cmake -S "$1" -B "$1/build/odd" -G "$2" -DQUARN_TESTS=OFF -DQUARN_BENCH=OFF -DQUARN_SDL=OFF
}

# built GENERATOR DIR: builds and plays.
built() {
    local generator=$1 good=$2 ok=1
    copy_tree "$good"
    configure "$good" "$generator" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; fail "$generator: configure in: $good"; ok=0; }
    if [ "$ok" -eq 1 ]; then
        cmake --build "$good/build/odd" --parallel "$jobs" --target quarn-sim quarn-drop-in-app >"$work/build.log" 2>&1 ||
            { tail -n 30 "$work/build.log"; fail "$generator: build in: $good"; ok=0; }
    fi
    if [ "$ok" -eq 1 ]; then
        example="$good/docs/examples/first-game.sim"
        "$good/build/odd/$sim_in_build" - <"$example" >"$work/sim.out" 2>&1 ||
            fail "$generator: quarn-sim failed"
        QUARN_READER_APP="$good/build/odd/$app_in_build" \
            QUARN_READER_STAND_IN="$good/build/odd/$stand_in_in_build" \
            bash "$good/tools/reader-sim.sh" - <"$example" >"$work/drop-in.out" 2>&1 ||
            fail "$generator: the reader's program on the drop-in failed: $(head -n 3 "$work/drop-in.out")"
        cmp -s "$work/sim.out" "$work/drop-in.out" ||
            fail "$generator: the reader's program on the drop-in printed other lines than quarn-sim"
        [ -s "$work/sim.out" ] || fail "$generator: quarn-sim printed nothing"
    fi
    rm -rf "$good"
}

# refused GENERATOR DIR NAME: stops at configure, naming the character;
# nothing in the name runs.
refused() {
    local generator=$1 dir=$2 name=$3
    copy_tree "$dir"
    if configure "$dir" "$generator" >"$work/refused.log" 2>&1; then
        fail "$generator: configured in a folder holding $name: $dir"
    elif ! grep -qF "holds $name" "$work/refused.log"; then
        cat "$work/refused.log"
        fail "$generator: the configure's message does not name $name"
    fi
    [ ! -e "$work/ran" ] || fail "$generator: a command in the folder's name ran: $dir"
    [ ! -e "$dir/build/odd/build.ninja" ] && [ ! -e "$dir/build/odd/Makefile" ] ||
        fail "$generator: a build was written in: $dir"
    rm -rf "$dir"
}

cd "$work" || exit 1
for generator in Ninja "Unix Makefiles"; do
    refused "$generator" "$work/q\$(touch ran)x" "a dollar sign"
    refused "$generator" "$work/q\"x" "a double quote"
    refused "$generator" "$work/q'x" "a single quote"
    refused "$generator" "$work/q
x" "a newline"
    refused "$generator" "$work/q;x" "a semicolon"
    refused "$generator" "$work/q[x" "a square bracket without its pair"
    refused "$generator" "$work/q]x" "a square bracket without its pair"
done
# make cuts its line at a hash sign and reads a colon as a rule; Ninja's
# files carry both.
refused "Unix Makefiles" "$work/q#x" "a hash sign"
refused "Unix Makefiles" "$work/q:x" "a colon"
built Ninja "$work/a b*c[d](e)&f,g\`h#i!j{k}~l:m"
built "Unix Makefiles" "$work/a b*c[d](e)&f,g\`h%i!j{k}~l=m"
[ "$failed" -eq 0 ] && echo "odd folder names: built and played, or refused by name"
exit "$failed"
