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
    log="$build/fuzz_$target.log"
    "$build/fuzz/fuzz_$target" "$corpus" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
        -artifact_prefix="$findings/$target-" -print_final_stats=1 "${extra[@]}" \
        >"$log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null' EXIT
    started=$SECONDS
    last=$started
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        # libFuzzer's own status lines: "#RUNS ... cov: N ft: N corp: N/SIZE ...".
        if [ $((SECONDS - last)) -ge 10 ] && kill -0 "$pid" 2>/dev/null; then
            last=$SECONDS
            # The target's own count of inputs (fuzz/progress.h), and the
            # coverage and corpus from libFuzzer's latest status line.
            grep -aE '^#[0-9]|^quarn fuzz progress: [0-9]+ inputs' "$log" |
                awk -v t=$((SECONDS - started)) -v all="$seconds" -v name="fuzz_$target" '
                    /^#/ { runs = substr($1, 2)
                           for (i = 2; i < NF; ++i) {
                               if ($i == "cov:") cov = $(i + 1)
                               if ($i == "corp:") { corp = $(i + 1); sub(/\/.*/, "", corp) }
                           } }
                    /^quarn fuzz progress:/ { if ($4 + 0 > runs + 0) runs = $4 }
                    END { left = all - t; if (left < 0) left = 0
                          printf "%s: %d s, %s inputs run, coverage %s, corpus %s, about %d s left\n",
                              name, t, runs ? runs : 0, cov ? cov : "?", corp ? corp : "?", left }'
        fi
    done
    trap - EXIT
    if ! wait "$pid"; then
        status=1
        echo "fuzz_$target: finding; log in $build/fuzz_$target.log" >&2
        grep -E "quarn fuzz:|ERROR:|SUMMARY:|runtime error" "$build/fuzz_$target.log" | head -5 >&2 || true
        ls "$findings"/"$target"-* >&2 2>/dev/null || true
    else
        grep -E "^Done|stat::number_of_executed_units" "$build/fuzz_$target.log" || true
    fi
done
exit $status
