#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game.
#   tools/run.sh [aegis options...]     e.g. tools/run.sh --headless --seconds 10
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target aegis
exec build/release/aegis "$@"
