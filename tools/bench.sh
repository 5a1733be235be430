#!/usr/bin/env bash
# Builds the release preset and runs every benchmark. Prints the full benchmark table, then one
# line "ratio NAME = X" per tracked ratio (scripts read these; keep names stable).
#   tools/bench.sh [--benchmark_filter=REGEX ...]
# Every benchmark runs BENCH_REPETITIONS times (default 5) in a shuffled interleaving, so a
# figure does not depend on what ran before it in the process; ratios come from the medians.
# BENCH_INTERLEAVE=0 keeps the written order.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target aegis_bench >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
interleave=true
[ "${BENCH_INTERLEAVE:-1}" = 0 ] && interleave=false
SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  build/release/bench/aegis_bench --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
  --benchmark_enable_random_interleaving="$interleave" \
  --benchmark_report_aggregates_only=true --benchmark_color=false "$@" | tee "$out" | grep -v '^ratio '
echo
grep '^ratio ' "$out" || true
