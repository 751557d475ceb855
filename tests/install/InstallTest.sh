#!/usr/bin/env bash
# Install the build into a scratch prefix, check the layout and the validators, and start the
# installed game headless from there, with no --resources: it must find its own.
# Usage: InstallTest.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
app=com.tarvo.pelagor
for file in bin/pelagor share/pelagor/manifest.txt share/applications/$app.desktop \
            share/metainfo/$app.metainfo.xml share/man/man6/pelagor.6 \
            share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$app.png; do
  [ -s "$prefix/$file" ] || fail "missing $file"
done

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils)"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (package appstream)"
desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null ||
  fail "the metainfo does not validate: $(appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml")"
grep -q "^Exec=pelagor$" "$prefix/share/applications/$app.desktop" || fail "the entry does not start pelagor"

# From a folder with no Resources, so only the installed ones can be found.
echo "10 snapshot $prefix/shot.json" >"$prefix/script.txt"
(cd / && "$prefix/bin/pelagor" --headless --data-dir "$prefix/data" --script "$prefix/script.txt" \
  >"$prefix/out.txt" 2>"$prefix/err.txt") || fail "the installed game failed: $(cat "$prefix/err.txt")"
grep -q '"class":"StartMenu"' "$prefix/shot.json" || fail "the installed game shows no start menu"
if grep -q "cannot\|missing" "$prefix/err.txt"; then fail "the installed game misses files: $(cat "$prefix/err.txt")"; fi
# The same program away from any resources says so and stops with status 2.
mkdir -p "$prefix/away/bin" && cp "$prefix/bin/pelagor" "$prefix/away/bin/"
status=0
(cd / && "$prefix/away/bin/pelagor" --headless --frames 1 --data-dir "$prefix/data" 2>"$prefix/err.txt") || status=$?
[ "$status" -eq 2 ] || fail "without resources the game exits $status, not 2"
grep -q -- "--resources" "$prefix/err.txt" || fail "without resources the game does not name --resources"
"$prefix/bin/pelagor" --version | grep -q "^pelagor [0-9]" || fail "--version says nothing"
echo "install test: installed into $prefix, validated, and started"
