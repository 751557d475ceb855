#!/usr/bin/env bash
# The game in a browser: install what is missing, build the WebAssembly libraries (once, cached
# outside the source tree), build the site into build-web/site/ and serve it on
# http://127.0.0.1:8080/. With --no-serve it only builds. PELAGOR_WEB_PORT picks another port.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/web-libs.sh"

# Node for the server, unless a node of another source is there.
command -v node >/dev/null 2>&1 || PELAGOR_WEB_PACKAGES+=(nodejs)

pelagor_web_build() {
  pelagor_install_packages "${PELAGOR_WEB_PACKAGES[@]}"
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  pelagor_web_libs
  (cd "$PELAGOR_ROOT" &&
    cmake --preset web -DPELAGOR_WEB_PREFIX="$(pelagor_web_prefix)" >/dev/null &&
    cmake --build --preset web --parallel "$PELAGOR_JOBS")
  echo "pelagor-web: site built in $PELAGOR_ROOT/build-web/site"
}

serve=1
for argument in "$@"; do
  case "$argument" in
    --no-serve) serve=0 ;;
    *)
      echo "usage: scripts/web.sh [--no-serve]" >&2
      exit 2
      ;;
  esac
done

pelagor_web_build
if [ "$serve" = 1 ]; then
  exec node "$PELAGOR_ROOT/tests/web/serve.mjs" "$PELAGOR_ROOT/build-web/site" "${PELAGOR_WEB_PORT:-8080}"
fi
