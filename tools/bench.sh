#!/usr/bin/env bash
# Builds the release preset and runs every benchmark. Prints the full benchmark table, then one
# line "ratio NAME = X" per tracked ratio (scripts read these; keep names stable).
#   tools/bench.sh [--benchmark_filter=REGEX ...]
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target aegis_bench >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  build/release/bench/aegis_bench --benchmark_repetitions="${BENCH_REPETITIONS:-5}" \
  --benchmark_report_aggregates_only=true --benchmark_color=false "$@" | tee "$out" | grep -v '^ratio '
echo
grep '^ratio ' "$out" || true
