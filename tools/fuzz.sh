#!/usr/bin/env bash
# Builds the fuzz preset and runs the JSON loader fuzzer for SECONDS (default 60), seeded with
# every JSON file of assets/ (and the bad-asset fixtures). Exit status is the fuzzer's: non-zero
# on a crash, leak, timeout or sanitizer report; the reproducer is left in build/fuzz/.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target json_loader_fuzz

corpus="$(mktemp -d "${TMPDIR:-/tmp}/aegis-fuzz-XXXXXX")"
trap 'rm -rf "$corpus"' EXIT
n=0
while IFS= read -r -d '' f; do
  cp "$f" "$corpus/seed-$n.json"
  n=$((n + 1))
done < <(find assets tests/data/bad_assets -name '*.json' -print0)
echo "fuzz: $n seeds, ${seconds}s"

cd build/fuzz
AEGIS_ASSETS="$root/assets" ./fuzz/json_loader_fuzz "$corpus" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
