#!/usr/bin/env bash
# A person's script answers --help with its usage and exit 0, and a wrong
# argument with a message and exit 2, building and running nothing either
# way: the build and package tools on PATH are stand-ins that note a call.
#   help_test.sh SCRIPT [WRONG_ARGUMENT...]
set -uo pipefail
script=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in cmake ctest ninja make apt-get dpkg-query python3 qemu-arm valgrind clang++ g++; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 99\n' "$tool" "$work" >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done
run() {
    PATH="$work/bin:$PATH" timeout 20 bash "$script" "$@" >"$work/out" 2>"$work/err"
}
fail() {
    echo "$script $*"
    echo "--- stdout"; cat "$work/out"
    echo "--- stderr"; cat "$work/err"
    exit 1
}
ran_nothing() {
    if [ -s "$work/called" ]; then
        echo "$script $1 ran:"; cat "$work/called"
        exit 1
    fi
}

run --help
rc=$?
ran_nothing --help
[ "$rc" -eq 0 ] || fail "--help: exit $rc, not 0"
head -n 1 "$work/out" | grep -q '^usage: ' || fail "--help: no usage line first"

if [ $# -gt 0 ]; then
    run "$@"
    rc=$?
    ran_nothing "$*"
    [ "$rc" -eq 2 ] || fail "$*: exit $rc, not 2"
    [ -s "$work/err" ] || fail "$*: no message on stderr"
fi
echo "$script: ok"
