#!/usr/bin/env bash
# Installs what is missing, builds the debug preset and runs the whole test suite.
#   tools/test.sh [PRESET]     (default: debug; asan and clang also work)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"

tools/install-deps.sh test

extra=()
# CI builds with warnings as errors.
if [ -n "${CI:-}" ]; then extra+=(-DAEGIS_WERROR=ON); fi

cmake --preset "$preset" "${extra[@]}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
