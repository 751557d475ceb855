#!/usr/bin/env bash
# Install what is missing, build, and run every test: the normal build, then the
# address/undefined sanitizer build. Window tests run under a private Xvfb when no display is set.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
pelagor_install_packages "${PELAGOR_TEST_PACKAGES[@]}"

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 1
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

pelagor_build default
(cd "$PELAGOR_ROOT" && ctest --preset default --parallel "$PELAGOR_JOBS")

# The browser build in headless Chromium; it says so when it has to skip.
bash "$PELAGOR_ROOT/scripts/web-test.sh"

if [ "${PELAGOR_SKIP_SANITIZERS:-0}" != "1" ]; then
  pelagor_build asan
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    bash -c "cd '$PELAGOR_ROOT' && ctest --preset asan --parallel $PELAGOR_JOBS"
  # Every reader's fuzz target, a few seconds each on its committed corpus.
  bash "$PELAGOR_ROOT/scripts/fuzz.sh" 3
fi
