#!/usr/bin/env bash
# Install the build into a scratch prefix, check the layout and the validators, and start the
# installed game headless from there, with no --resources: it must find its own.
# Usage: InstallTest.sh BUILD_DIR [REMEMBERED_RESOURCES]
# (the source tree's Resources the build falls back on last; empty when it remembers none)
set -euo pipefail
build="$(cd "$1" && pwd)"
remembered="${2:-}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
app=com.tarvo.pelagor
for file in bin/pelagor share/pelagor/manifest.txt share/applications/$app.desktop \
            share/metainfo/$app.metainfo.xml share/man/man6/pelagor.6; do
  [ -s "$prefix/$file" ] || fail "missing $file"
done
# Every usual icon size, each picture as big as its folder says (width and height from the header).
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
  [ -s "$icon" ] || fail "missing the ${size}x${size} icon"
  read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$(od -An -tu1 -j16 -N8 "$icon")"
  [ "$(((w1 << 24 | w2 << 16 | w3 << 8 | w4) * 100000 + (h1 << 24 | h2 << 16 | h3 << 8 | h4)))" -eq \
    "$((size * 100000 + size))" ] || fail "the ${size}x${size} icon has another size"
done

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (package desktop-file-utils)"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (package appstream)"
desktop-file-validate "$prefix/share/applications/$app.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null ||
  fail "the metainfo does not validate: $(appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml")"
grep -q "^Exec=pelagor$" "$prefix/share/applications/$app.desktop" || fail "the entry does not start pelagor"
# The metainfo's launchable and the entry's icon must be found in the installed tree.
appstreamcli validate-tree --no-net "$prefix" >/dev/null ||
  fail "the installed tree does not validate: $(appstreamcli validate-tree --no-net "$prefix")"

# The man page renders without warnings and documents every option --help lists.
man="$prefix/share/man/man6/pelagor.6"
warnings="$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$man" 2>&1)"
[ -z "$warnings" ] || fail "the man page has faults: $warnings"
options="$("$prefix/bin/pelagor" --help | grep -oE '^  --[a-z-]+')"
[ -n "$options" ] || fail "--help lists no options"
for option in $options; do
  grep -qF -- "${option//-/\\-}" "$man" || fail "the man page does not document $option"
done

# From a folder with no Resources, so only the installed ones can be found.
echo "10 snapshot $prefix/shot.json" >"$prefix/script.txt"
(cd / && "$prefix/bin/pelagor" --headless --data-dir "$prefix/data" --script "$prefix/script.txt" \
  >"$prefix/out.txt" 2>"$prefix/err.txt") || fail "the installed game failed: $(cat "$prefix/err.txt")"
grep -q '"class":"StartMenu"' "$prefix/shot.json" || fail "the installed game shows no start menu"
if grep -q "cannot\|missing" "$prefix/err.txt"; then fail "the installed game misses files: $(cat "$prefix/err.txt")"; fi
# ... and shows exactly what the build shows with the source tree's resources.
(cd / && "$build/pelagor" --headless --data-dir "$prefix/build-data" --script "$prefix/script.txt" \
  >/dev/null 2>&1 && mv "$prefix/shot.json" "$prefix/build-shot.json") || fail "the build's game failed"
(cd / && "$prefix/bin/pelagor" --headless --data-dir "$prefix/data2" --script "$prefix/script.txt" >/dev/null 2>&1)
cmp -s "$prefix/build-shot.json" "$prefix/shot.json" || fail "the installed game shows other than the build"
# The same program away from its own resources falls back on the source tree's it remembers;
# remembering none, it says so and stops with status 2.
mkdir -p "$prefix/away/bin" && cp "$prefix/bin/pelagor" "$prefix/away/bin/"
rm "$prefix/shot.json"
status=0
(cd / && "$prefix/away/bin/pelagor" --headless --data-dir "$prefix/data3" --script "$prefix/script.txt" \
  >/dev/null 2>"$prefix/err.txt") || status=$?
if [ -n "$remembered" ]; then
  [ "$status" -eq 0 ] || fail "away from its resources the game did not fall back on $remembered: $(cat "$prefix/err.txt")"
  cmp -s "$prefix/build-shot.json" "$prefix/shot.json" || fail "the game away shows other than the build"
else
  [ "$status" -eq 2 ] || fail "without resources the game exits $status, not 2"
  grep -q -- "--resources" "$prefix/err.txt" || fail "without resources the game does not name --resources"
fi
# --resources naming a folder that is not there (the installed one, moved away) is the same error.
mv "$prefix/share/pelagor" "$prefix/share/moved"
status=0
(cd / && "$prefix/bin/pelagor" --headless --frames 1 --data-dir "$prefix/data" --resources "$prefix/share/pelagor" \
  2>"$prefix/err.txt") || status=$?
[ "$status" -eq 2 ] || fail "--resources naming a missing folder exits $status, not 2"
grep -q "holds no game resources" "$prefix/err.txt" || fail "--resources naming a missing folder: $(cat "$prefix/err.txt")"
"$prefix/bin/pelagor" --version | grep -q "^pelagor [0-9]" || fail "--version says nothing"
echo "install test: installed into $prefix, validated, and started"
