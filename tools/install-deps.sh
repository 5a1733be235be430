#!/usr/bin/env bash
# Installs the Debian packages Aegis needs, by group. Idempotent: when all are present it only
# checks and exits.
#   tools/install-deps.sh [run|test]    run: build and play (default); test: also the tests,
#                                       benchmarks, window checks, the packaging checks and
#                                       the balance tool's plot
set -euo pipefail
group="${1:-run}"

RUN_PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dri
  libstb-dev libbullet-dev libboost1.81-dev nlohmann-json3-dev libsqlite3-dev
  libfreetype-dev fonts-dejavu-core libnotify-bin xdg-utils
)
TEST_PACKAGES=(
  clang clang-format libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev sqlite3
  xvfb xauth xdotool python3-matplotlib
  desktop-file-utils appstream
)

case "$group" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "install-deps: unknown group '$group' (run or test)" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
