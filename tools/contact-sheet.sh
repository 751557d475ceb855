#!/usr/bin/env bash
# Plays the main road in Chinese and in English in the game window and lays every screen it
# passes out on one picture, DIR/contact-sheet.png (the screenshots stay in DIR/LANG/).
#
#   tools/contact-sheet.sh DIR [--build BUILD_DIR] [--size WIDTHxHEIGHT]
#
# The roads are tools/contact-sheet/*.txt: input scripts whose "FRAME shot NAME" lines become
# screenshots. Without a display it starts an Xvfb of its own. Installs ImageMagick if missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../scripts/common.sh
. "$here/../scripts/common.sh"

usage() { echo "usage: tools/contact-sheet.sh DIR [--build BUILD_DIR] [--size WIDTHxHEIGHT]" >&2; exit 2; }
[ "$#" -ge 1 ] || usage
out="$1"
shift
build="$PELAGOR_ROOT/build"
size="480x854"
while [ "$#" -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    *) usage ;;
  esac
done
[[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]] || usage
width="${BASH_REMATCH[1]}"
height="${BASH_REMATCH[2]}"
[ -x "$build/pelagor" ] || { echo "contact-sheet: no game at $build/pelagor (build it first)" >&2; exit 2; }

pelagor_install_packages imagemagick xvfb xauth

if [ -z "${DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
  export DISPLAY="$display"
  sleep 1
fi

mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT

# One road in one language: a fresh save in a window of the given size, the road's shots
# written as LANG/NN-NAME.png in the order they come.
play_road() {
  local lang="$1" road="$2" shots="$out/$1" data="$work/$1-$2" start=()
  mkdir -p "$shots" "$data"
  printf 'width %s\nheight %s\nfullscreen 0\n' "$width" "$height" >"$data/window.txt"
  [ "$road" = battle ] && start=(--start-level 20)
  local script="$work/$lang-$road.txt" last=0
  awk -v dir="$shots" -v first="$(ls "$shots" | wc -l)" '
    /^#/ || NF == 0 { next }
    $2 == "shot" { n++; printf "%s screenshot %s/%02d-%s.png\n", $1, dir, first + n, $3; last = $1; next }
    { print; last = $1 }
    END { print last + 10, "quit" }' "$here/contact-sheet/$road.txt" >"$script"
  "$build/pelagor" --data-dir "$data" --language "$lang" --sound off --script "$script" "${start[@]}" \
    >"$work/$lang-$road.log" 2>&1 || { echo "contact-sheet: the $road road in $lang failed:" >&2; cat "$work/$lang-$road.log" >&2; exit 1; }
}

for lang in zh en; do
  rm -rf "${out:?}/$lang"
  for road in menus battle; do play_road "$lang" "$road"; done
done

count="$(ls "$out/zh" | wc -l)"
montage -font DejaVu-Sans -pointsize 14 -fill '#dddddd' -background '#202028' -label '%t' \
  "$out"/zh/*.png "$out"/en/*.png -tile 7x -geometry 180x320+6+6 "$out/contact-sheet.png"
echo "contact-sheet: $out/contact-sheet.png ($count screens a language, Chinese first, then English, at $size)"
