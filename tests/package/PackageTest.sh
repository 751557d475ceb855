#!/usr/bin/env bash
# Makes the Debian package with scripts/package.sh (which fails when lintian reports an error),
# checks its name, dependencies and files, unpacks it into a scratch root with dpkg -x and plays
# the installed game headless from there.
# Usage: PackageTest.sh SOURCE_DIR PACKAGE_BUILD_DIR
set -euo pipefail
source_dir="$1"
build="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

bash "$source_dir/scripts/package.sh" --build-dir "$build" "$scratch/out" >"$scratch/package.log" 2>&1 ||
  fail "scripts/package.sh failed: $(tail -n 40 "$scratch/package.log")"
grep "^package: \|^[EWI]: " "$scratch/package.log"
debs=("$scratch"/out/pelagor_*.deb)
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(basename "$deb")" = "pelagor_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"
# dpkg-shlibdeps must have found every shared library the program links.
depends="$(dpkg-deb -f "$deb" Depends)"
names="$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')"
for library in libc6 libstdc++6 libexpat1 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0; do
  grep -qxF "$library" <<<"$names" || fail "the package does not depend on $library: $depends"
done

root="$scratch/root"
dpkg -x "$deb" "$root"
app=com.tarvo.pelagor
for file in usr/games/pelagor usr/share/pelagor/manifest.txt usr/share/applications/$app.desktop \
            usr/share/metainfo/$app.metainfo.xml usr/share/man/man6/pelagor.6.gz \
            usr/share/doc/pelagor/copyright usr/share/doc/pelagor/changelog.gz; do
  [ -s "$root/$file" ] || fail "the package has no /$file"
done
icons=("$root"/usr/share/icons/hicolor/*/apps/$app.png)
[ "${#icons[@]}" -eq 9 ] || fail "the package has ${#icons[@]} icons, not 9"
zcat "$root/usr/share/doc/pelagor/changelog.gz" | head -n 1 | grep -qF "pelagor ($version)" ||
  fail "the changelog does not start with version $version"

# A few hundred frames from a folder with no Resources: the game finds the package's own.
echo "299 snapshot $scratch/shot.json" >"$scratch/script.txt"
(cd / && "$root/usr/games/pelagor" --headless --frames 300 --data-dir "$scratch/data" \
  --script "$scratch/script.txt" >"$scratch/out.txt" 2>"$scratch/err.txt") ||
  fail "the installed game failed: $(cat "$scratch/err.txt")"
grep -q '"class":"StartMenu"' "$scratch/shot.json" || fail "the installed game shows no start menu"
if grep -q "cannot\|missing" "$scratch/err.txt"; then fail "the installed game misses files: $(cat "$scratch/err.txt")"; fi
# The packaged program remembers no source tree: away from its resources it says so, status 2.
mkdir -p "$scratch/away" && cp "$root/usr/games/pelagor" "$scratch/away/"
status=0
(cd / && "$scratch/away/pelagor" --headless --frames 1 --data-dir "$scratch/data" 2>"$scratch/err.txt") || status=$?
[ "$status" -eq 2 ] || fail "without resources the packaged game exits $status, not 2"
grep -q -- "--resources" "$scratch/err.txt" || fail "without resources the packaged game does not name --resources"
echo "package test: $(basename "$deb") unpacked into $root and played 300 frames headless"
