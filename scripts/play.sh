#!/usr/bin/env bash
# Install what playing needs, build only the game, and start it in a window. Arguments go to the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
pelagor_install_packages "${PELAGOR_PLAY_PACKAGES[@]}"
pelagor_build play pelagor
exec "$PELAGOR_ROOT/build-play/pelagor" --resources "$PELAGOR_ROOT/Resources" "$@"
