#!/usr/bin/env bash
# Win rate per shipped level of the human-like bot: a table and a PNG plot (see tools/balance.py).
#   tools/balance.sh [--seeds N] [--levels A,B] [--jobs J] [--build DIR] [--plot PATH]
set -euo pipefail
py=python3
# The Debian matplotlib belongs to the system's python, which another python3 on PATH may hide.
if ! "$py" -c 'import matplotlib' 2>/dev/null && [ -x /usr/bin/python3 ] &&
  /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  py=/usr/bin/python3
fi
exec "$py" "$(dirname "$0")/balance.py" "$@"
