#!/usr/bin/env bash
# Installs every Debian package Aegis builds, tests and runs with. Idempotent: when all are
# present it only checks and exits.
set -euo pipefail

PACKAGES=(
  g++ clang cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl1-mesa-dri
  xvfb xauth xdotool
  libstb-dev libbullet-dev libboost1.81-dev nlohmann-json3-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev libfreetype-dev fonts-dejavu-core
  libclang-rt-14-dev libnotify-bin xdg-utils
)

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
