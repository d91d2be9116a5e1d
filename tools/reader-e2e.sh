#!/usr/bin/env bash
# Plays the shipped build/reader/quarn.app end to end under qemu-arm on the
# ARM stand-in (tools/reader-sim.sh): the end-to-end suite, then the same
# scripts against quarn-sim --no-fonts of the dev build, line for line.
# Run tools/reader-build.sh first. Under qemu the random scripts are fewer.
#   bash tools/reader-e2e.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages python3 qemu-user

for f in build/reader/quarn.app build/reader/stand-in/libinkview.so; do
    [ -f "$f" ] || { echo "reader-e2e: $f is missing: run bash tools/reader-build.sh" >&2; exit 2; }
done
reference=build/dev/host/sim/quarn-sim
if [ ! -x "$reference" ]; then
    cmake --preset dev >/dev/null
    cmake --build --preset dev --target quarn-sim
fi

export QUARN_RANDOM_SCRIPTS=${QUARN_RANDOM_SCRIPTS:-3}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
modules=(same_as_reference)
for m in tests/e2e/test_*.py; do
    modules+=("$(basename "$m" .py)")
done

# One module per process, as many at once as there are cores.
run_module() {
    python3 tests/e2e/run.py --sim tools/reader-sim.sh --wrap=bash \
        --reference "$reference" "$1" >"$logs/$1.log" 2>&1
}
failed=()
running=0
for m in "${modules[@]}"; do
    run_module "$m" &
    running=$((running + 1))
    if [ "$running" -ge "$(nproc)" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait || true
for m in "${modules[@]}"; do
    if tail -n 1 "$logs/$m.log" | grep -q '^OK'; then
        echo "reader-e2e: $m ok ($(grep -o 'Ran [0-9]* tests* in [0-9.]*s' "$logs/$m.log"))"
    else
        failed+=("$m")
        cat "$logs/$m.log"
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "reader-e2e: failed: ${failed[*]}" >&2
    exit 1
fi
echo "reader-e2e: the shipped quarn.app passes the end-to-end suite and matches quarn-sim"
