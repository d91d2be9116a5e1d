#!/usr/bin/env bash
# Builds the optimised benchmarks (the bench preset), runs the CPU benchmarks
# and the e-ink traffic report.
set -euo pipefail
usage() {
    cat <<'USAGE'
usage: tools/bench.sh [--quick] [--games N]
Builds the optimised benchmarks in build/bench, runs the CPU benchmarks
(medians of repeated runs) and the e-ink traffic report (N games a
difficulty, default 25).
  --quick    fewer and shorter repetitions
USAGE
}
bad() {
    echo "bench: $*" >&2
    usage | sed -n 1p >&2
    exit 2
}

repetitions=9
min_time=0.2
games=25
while [ $# -gt 0 ]; do
    case $1 in
        -h | --help) usage; exit 0 ;;
        --quick) repetitions=3 min_time=0.05 ;;
        --games)
            [ $# -ge 2 ] || bad "--games needs a number"
            [[ $2 =~ ^[1-9][0-9]{0,4}$ ]] || bad "--games must be a whole number from 1 to 99999, not '$2'"
            games=$2
            shift
            ;;
        *) bad "unknown argument '$1'" ;;
    esac
    shift
done
cd "$(dirname "$0")/.."
. tools/deps.sh
quarn_need_packages "${QUARN_BUILD_PACKAGES[@]}" libbenchmark-dev

build=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench --target quarn-bench quarn-eink-traffic >/dev/null

echo "machine: $(nproc) CPUs, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo
json=$build/bench.json
"$build/bench/quarn-bench" --benchmark_repetitions="$repetitions" \
    --benchmark_min_time="$min_time" --benchmark_report_aggregates_only=true \
    --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>"$build/bench.log"

# Google Benchmark's JSON has one field a line; only the aggregates are kept.
awk -v reps="$repetitions" '
function value(line) { sub(/^[^:]*: */, "", line); gsub(/[",]/, "", line); return line }
function show(t) { return t >= 1000 ? sprintf("%.2f ms", t / 1000) : sprintf("%.2f us", t) }
/"run_name":/ { run = value($0) }
/"aggregate_name":/ { agg = value($0) }
/"cpu_time":/ { cpu = value($0) + 0 }
/"time_unit":/ {
    u = value($0)
    us = u == "ns" ? cpu / 1000 : u == "ms" ? cpu * 1000 : u == "s" ? cpu * 1e6 : cpu
    if (agg == "median") { order[++n] = run; med[run] = us }
    if (agg == "cv") cv[run] = cpu * 100
}
END {
    printf "CPU time, median of %d runs; cv = spread between runs; ratio = 1072x1448 / 600x800\n\n", reps
    printf "| benchmark | median | cv | ratio |\n|---|---:|---:|---:|\n"
    for (i = 1; i <= n; ++i) {
        r = order[i]; small = r; ratio = ""
        if (sub(/\/1072x1448$/, "/600x800", small) && (small in med) && med[small] > 0)
            ratio = sprintf("%.2f", med[r] / med[small])
        printf "| %s | %s | %.1f %% | %s |\n", r, show(med[r]), cv[r], ratio
    }
}' "$json"
echo
"$build/bench/quarn-eink-traffic" --games "$games"
