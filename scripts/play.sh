#!/usr/bin/env bash
# Install what building needs, build the game in build/ (the default preset, where the README's
# commands find it), and start it in a window. Arguments go to the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
pelagor_install_packages "${PELAGOR_BUILD_PACKAGES[@]}"
pelagor_build default pelagor
exec "$PELAGOR_ROOT/build/pelagor" "$@"
