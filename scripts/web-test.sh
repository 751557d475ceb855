#!/usr/bin/env bash
# The browser build's test: builds the site (scripts/web.sh --no-serve) and plays it in Debian's
# headless Chromium through playwright-core. Skips, saying so, only when emscripten or chromium
# cannot be installed on this machine. Extra arguments go to tests/web/browser-test.mjs
# (--shots DIR keeps the screenshots, --measure adds a two-minute frame-time run of the last level, flown by the autopilot).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/common.sh"

# Node and npm may come from another package source than Debian's; only what is missing is asked for.
packages=("${PELAGOR_BROWSER_TEST_PACKAGES[@]}")
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
pelagor_install_packages "${packages[@]}" || echo "pelagor-web: not every package could be installed"
if ! command -v emcc >/dev/null 2>&1 || ! command -v chromium >/dev/null 2>&1; then
  echo "pelagor-web: SKIPPED: emscripten or chromium cannot be installed here, so the browser build is not tested"
  exit 0
fi

started=$SECONDS
bash "$root/scripts/web.sh" --no-serve
echo "pelagor-web: build took $((SECONDS - started)) s"

(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$root/tests/web/browser-test.mjs" "$root/build-web/site" "$@"
