#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree a package would ship: the
# program, its assets, the desktop entry, the AppStream metadata and the icons; then runs the
# installed program from another folder, where it must find its assets beside itself.
#   check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/aegis-install-XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

want=(
  bin/aegis
  share/aegis/Scenes/BuildList.json
  share/aegis/Fonts
  share/applications/aegis.desktop
  share/metainfo/org.aegis_game.Aegis.metainfo.xml
  share/doc/aegis/LICENSE
)
for size in 16 24 32 48 64 128 256 512; do
  want+=("share/icons/hicolor/${size}x${size}/apps/aegis.png")
done
for f in "${want[@]}"; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for size in 16 512; do
  head -c 24 "$prefix/share/icons/hicolor/${size}x${size}/apps/aegis.png" | od -An -tx1 |
    tr -d ' \n' | grep -q "^89504e470d0a1a0a0000000d49484452$(printf '%08x%08x' "$size" "$size")" ||
    fail "icon ${size}x${size} is not a ${size} px PNG"
done

version="$("$prefix/bin/aegis" --version)"
grep -q "version=\"${version#aegis }\"" "$prefix/share/metainfo/org.aegis_game.Aegis.metainfo.xml" ||
  fail "metainfo does not carry the version '$version'"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/aegis.desktop"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/org.aegis_game.Aegis.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net "$prefix/share/metainfo/org.aegis_game.Aegis.metainfo.xml"
fi

# From somewhere else, with no hint where the assets are.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
cd "$elsewhere"
unset AEGIS_ASSETS
"$prefix/bin/aegis" --validate 2>&1 | grep -q "^validate $prefix/share/aegis: " ||
  fail "the installed program does not use $prefix/share/aegis"
"$prefix/bin/aegis" --headless --frames 60 --data-dir "$work/data" >"$work/out" 2>&1 ||
  { cat "$work/out" >&2; fail "the installed program did not run"; }
grep -q "no scene" "$work/out" && { cat "$work/out" >&2; fail "no scene to start"; }

# No assets anywhere it looks: it says where it looked and stops.
mkdir -p "$work/empty"
set +e
"$prefix/bin/aegis" --headless --frames 1 --assets "$work/empty" --data-dir "$work/data" \
  >"$work/out" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] || fail "without assets the exit status is $status, not 1"
grep -q "$work/empty" "$work/out" || fail "without assets it does not say where it looked"
echo "install check: $prefix is complete and runs"
