#!/usr/bin/env bash
# Install what is missing, build, and start the game in a window. Arguments go to the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
pelagor_install_packages
pelagor_build default
exec "$PELAGOR_ROOT/build/pelagor" --resources "$PELAGOR_ROOT/Resources" "$@"
