#!/usr/bin/env bash
# Builds the asset generator into build-assetgen/ and regenerates Resources/ from scratch, and the
# game's icons in host/desktop/data/icons/.
# Extra arguments go to the generator, e.g. --contact-sheet tools/assetgen/out/contact.png
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$root/build-assetgen"

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 >/dev/null

# Start from an empty folder so a renamed or dropped asset never lingers.
rm -rf "$root/Resources"
mkdir -p "$root/Resources"
cd "$root"
"$build/assetgen" --resources Resources --texts tools/assetgen/texts.txt --classes Classes \
    --work "$build/work" "$@"
rm -f host/desktop/data/icons/pelagor-*.png
"$build/assetgen" --icons host/desktop/data/icons
echo "assets written to $root/Resources ($(du -sh Resources | cut -f1))"
