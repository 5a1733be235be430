#!/usr/bin/env bash
# Builds the fuzz preset and runs two fuzzers for SECONDS (default 60) between them: the JSON
# loader, seeded with every JSON file of assets/ (and the bad-asset fixtures), then the font,
# texture and sound file checks, seeded with the shipped media. Exit status is non-zero on a
# crash, leak, timeout or sanitizer report; the reproducer is left in build/fuzz/.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target json_loader_fuzz media_file_fuzz

corpus="$(mktemp -d "${TMPDIR:-/tmp}/aegis-fuzz-XXXXXX")"
media="$(mktemp -d "${TMPDIR:-/tmp}/aegis-fuzz-media-XXXXXX")"
trap 'rm -rf "$corpus" "$media"' EXIT
half=$((seconds / 2 > 10 ? seconds / 2 : 10))
n=0
while IFS= read -r -d '' f; do
  cp "$f" "$corpus/seed-$n.json"
  n=$((n + 1))
done < <(find assets tests/data/bad_assets -name '*.json' -print0)
# The media fuzzer's first byte picks the kind: 0 font, 1 PNG, 2 WAV.
m=0
while IFS= read -r -d '' f; do
  case "$f" in *.ttf) k='\000' ;; *.png) k='\001' ;; *) k='\002' ;; esac
  { printf "$k"; cat "$f"; } >"$media/seed-$m"
  m=$((m + 1))
done < <(find assets tests/data/bad_assets \( -name '*.ttf' -o -name '*.png' -o -name '*.wav' \) -print0)
echo "fuzz: $n JSON seeds, $m media seeds, ${half}s each"

cd build/fuzz
AEGIS_ASSETS="$root/assets" ./fuzz/json_loader_fuzz "$corpus" \
  -max_total_time="$half" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
# Long enough for a whole font; larger seeds (the music) are fuzzed from their start.
./fuzz/media_file_fuzz "$media" \
  -max_total_time="$half" -timeout=10 -rss_limit_mb=2048 -max_len=800000 -print_final_stats=1
