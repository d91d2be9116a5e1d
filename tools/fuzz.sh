#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the address and
# undefined-behaviour sanitizers, then runs each for a bounded time from its
# seed corpus. Any finding fails the run; its input is kept under
# build/fuzz/findings/ and belongs in fuzz/regressions/<target>/ once the
# fault is mended (the ordinary test run replays that folder).
#   tools/fuzz.sh [SECONDS_PER_TARGET]     (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

seconds=${1:-60}
build=${QUARN_FUZZ_BUILD:-build/fuzz}
san="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARN_FUZZ=ON -DQUARN_TESTS=OFF -DQUARN_SDL=OFF -DQUARN_BENCH=OFF \
    -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_events fuzz_settings

export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
findings="$build/findings"
mkdir -p "$findings"
status=0
for target in events settings; do
    extra=()
    case $target in
        events) max_len=1024 ;;
        settings) max_len=4096; extra=(-dict=fuzz/settings.dict) ;;
    esac
    # The fuzzer adds what it learns to its corpus folder: a copy, so the
    # seeds in the repository stay small and reviewed.
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    cp -n fuzz/corpus/"$target"/* "$corpus"/
    if [ -d fuzz/regressions/"$target" ]; then
        cp -n fuzz/regressions/"$target"/* "$corpus"/ 2>/dev/null || true
    fi
    echo "== fuzz_$target for ${seconds}s"
    if ! "$build/fuzz/fuzz_$target" "$corpus" \
            -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
            -artifact_prefix="$findings/$target-" -print_final_stats=1 "${extra[@]}" \
            >"$build/fuzz_$target.log" 2>&1; then
        status=1
        echo "fuzz_$target: finding; log in $build/fuzz_$target.log" >&2
        grep -E "quarn fuzz:|ERROR:|SUMMARY:|runtime error" "$build/fuzz_$target.log" | head -5 >&2 || true
        ls "$findings"/"$target"-* >&2 2>/dev/null || true
    else
        grep -E "^Done|stat::number_of_executed_units" "$build/fuzz_$target.log" || true
    fi
done
exit $status
