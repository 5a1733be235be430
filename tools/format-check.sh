#!/usr/bin/env bash
# Checks that the C++ files this branch changed are clang-formatted (.clang-format at the root).
# Only changed files: lines nobody touched never fail someone else's change.
#   tools/format-check.sh [BASE]    BASE: a commit to compare with (default: where the branch
#                                   left main; on main itself, the last commit's first parent)
set -euo pipefail
cd "$(dirname "$0")/.."

base="${1:-}"
if [ -z "$base" ]; then
  base="$(git merge-base HEAD main 2>/dev/null || true)"
  if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
    base="$(git rev-parse --verify -q HEAD^1 || true)"
  fi
fi
if [ -z "$base" ]; then
  echo "format-check: nothing to compare with; skipped"
  exit 0
fi

mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- \
  '*.cpp' '*.h' '*.hpp' '*.cc' | sort -u)
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
if [ ${#existing[@]} -eq 0 ]; then
  echo "format-check: no C++ files changed since ${base:0:12}"
  exit 0
fi
if clang-format --dry-run -Werror "${existing[@]}"; then
  echo "format-check: ${#existing[@]} changed files are formatted"
else
  echo "format-check: run clang-format -i on the files above" >&2
  exit 1
fi
