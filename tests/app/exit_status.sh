#!/usr/bin/env bash
# Runs the program in ways that cannot work and checks each exits non-zero with a line that
# says why; and that a plain headless run exits 0.
#   exit_status.sh AEGIS
set -uo pipefail
aegis="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/aegis-exit-XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS "TEXT IN OUTPUT" ARGS...
expect() {
  local want="$1" text="$2"
  shift 2
  "$aegis" "$@" >"$work/out" 2>&1
  local got=$?
  if [ "$got" -ne "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$work/out"; }; then
    echo "FAIL: aegis $* -> status $got (want $want), output:" >&2
    sed 's/^/  | /' "$work/out" >&2
    failures=$((failures + 1))
  fi
}

data="$work/data"
mkdir -p "$work/noscenes" "$work/badlist/Scenes"
printf '["Game", ' >"$work/badlist/Scenes/BuildList.json"
touch "$work/file"

expect 0 "aegis " --version
expect 0 "--fullscreen" --help
expect 2 "unknown option" --fly
expect 2 "--seconds wants a finite number" --seconds nan
expect 2 "--input $work/none.rec: no such file" --headless --input "$work/none.rec" --data-dir "$data"
expect 2 "--record $work/no/r.rec" --headless --record "$work/no/r.rec" --data-dir "$data"
expect 2 "--data-dir $work/file" --headless --data-dir "$work/file"
expect 2 "at least one frame" --headless --frames 0 --screenshot "$work/s.png"
expect 1 "no game assets found (looked for $work/noscenes/Scenes)" --headless --frames 1 \
  --assets "$work/noscenes" --data-dir "$data"
expect 1 "no scene to start: there is no scene 'Nowhere'" --headless --frames 1 \
  --scene Nowhere --data-dir "$data"
expect 1 "no scene to start: the build list" --headless --frames 1 --assets "$work/badlist" \
  --data-dir "$data"
expect 1 "screenshot $work/s.png was not written" --headless --frames 2 \
  --screenshot "$work/s.png" --data-dir "$data"
expect 2 "--level Nowhere: no such level in Configs/LevelsConfig" --headless --frames 1 \
  --level Nowhere --data-dir "$data"
expect 2 "--bot wants idle or human" --bot=clever
expect 0 "" --headless --frames 30 --data-dir "$data"
# Asked to stop at the first verdict, the run does, long before its bound of time.
expect 0 '"event":"verdict"' --headless --events --bot=human --level Tutorial1 --verdicts 1 \
  --seconds 600 --data-dir "$work/oneverdict"
frames="$(grep -o '"event":"frames","count":[0-9]*' "$work/out" | grep -o '[0-9]*$')"
if [ "$(grep -c '"event":"verdict"' "$work/out")" -ne 1 ] || [ "${frames:-36000}" -ge 36000 ]; then
  echo "FAIL: --verdicts 1 did not end the run at its one verdict" >&2
  failures=$((failures + 1))
fi
[ -f "$data/aegis.log" ] || { echo "FAIL: no log in $data" >&2; failures=$((failures + 1)); }

# The display server going away under a running window: one line and status 1, not the windowing
# library's exit() running static destructors under live objects (a double free before).
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 640x1000x24 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  display=":$(head -n1 "$work/display")"
  DISPLAY="$display" SDL_VIDEODRIVER=x11 "$aegis" --windowed --seconds 60 --data-dir "$data" \
    >"$work/out" 2>&1 &
  game=$!
  sleep 4
  kill "$xvfb"
  wait "$game"
  got=$?
  if [ "$got" -ne 1 ] || ! grep -qF "connection to the display was lost" "$work/out"; then
    echo "FAIL: display lost under a running window -> status $got (want 1), output:" >&2
    sed 's/^/  | /' "$work/out" >&2
    failures=$((failures + 1))
  fi
fi

[ "$failures" -eq 0 ] && echo "exit statuses: all as expected"
exit "$failures"
