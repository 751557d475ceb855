#!/usr/bin/env bash
# The soak: under the address and undefined-behaviour sanitizers, the autopilot plays levels 1 to
# 36 in one process with pauses, shop visits, revives and trips to the background between its
# moves; prints each level's peak resident memory. Any sanitizer finding or leak fails the run.
#   scripts/soak.sh          (about fifteen minutes on a fast machine)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
pelagor_install_packages "${PELAGOR_BUILD_PACKAGES[@]}"
(cd "$PELAGOR_ROOT" && cmake --preset asan >/dev/null && cmake --build --preset asan --target pelagor_soak --parallel "$PELAGOR_JOBS")
cd "$PELAGOR_ROOT"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build-asan/tools/soak/pelagor_soak
