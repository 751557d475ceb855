# Shared by the scripts: the packages each needs, installing the missing ones, configuring and
# building a preset. Sourced, not run.

PELAGOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Parallel build and test jobs; the scripts use all cores unless told otherwise.
PELAGOR_JOBS="${PELAGOR_JOBS:-$(nproc)}"

# The rankings server (server/): cpp-httplib, the header-only HTTP server and client Debian keeps;
# SQLite, the embedded store; libpqxx, PostgreSQL's own C++ client library; nlohmann-json, the
# JSON library most C++ projects use; OpenSSL's libcrypto for the tokens' SHA-256. The build skips the server, saying so, without them.
PELAGOR_SERVER_PACKAGES=(libcpp-httplib-dev libsqlite3-dev libpqxx-dev nlohmann-json3-dev libssl-dev)
# Debian packages that configuring the default preset (build/) and building the game need; the
# test and benchmark libraries are among them, since that preset builds the tests too.
PELAGOR_BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libexpat1-dev libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# The Debian package: CPack reads the program with file and dpkg-shlibdeps (dpkg-dev) for the
# dependencies; lintian checks the result.
PELAGOR_PACKAGE_PACKAGES=(dpkg-dev file lintian)
# The fuzz targets: clang and its libFuzzer and sanitizer runtimes.
PELAGOR_FUZZ_PACKAGES=(clang libclang-rt-dev)
# The browser build: the compiler, its JavaScript optimiser's parser, the tools to fetch, unpack
# and configure Debian's source packages (expat builds with autotools), and brotli for the
# site's precompressed .br files.
PELAGOR_WEB_PACKAGES=(emscripten node-acorn dpkg-dev autoconf automake libtool brotli)
# Its test plays the site in Debian's headless Chromium.
PELAGOR_BROWSER_TEST_PACKAGES=("${PELAGOR_WEB_PACKAGES[@]}" chromium)
# What the tests need on top: the JVM host, a virtual display, the validators of the installed
# desktop entry, metainfo and man page, libpng for the bullet contrast test, the rankings server's
# libraries and Debian's PostgreSQL (its initdb and pg_ctl start a real database for the server's
# tests), and the package's tools.
PELAGOR_TEST_PACKAGES=(
  "${PELAGOR_BUILD_PACKAGES[@]}"
  default-jdk-headless xvfb xauth desktop-file-utils appstream groff-base
  libpng-dev
  "${PELAGOR_SERVER_PACKAGES[@]}" postgresql
  "${PELAGOR_PACKAGE_PACKAGES[@]}"
)

pelagor_missing_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]}"
}

# Install the missing ones of the packages named (a set above).
pelagor_install_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "pelagor: this is not a Debian-style system; install these yourself: $*" >&2
    return 0
  fi
  local missing
  missing="$(pelagor_missing_packages "$@")"
  [ -z "$missing" ] && return 0
  echo "pelagor: installing missing packages: $missing"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "pelagor: need root or sudo to install: $missing" >&2
      echo "pelagor: run as root, or install them yourself, then run this script again." >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing; then
    echo "pelagor: could not install: $missing" >&2
    return 1
  fi
}

# Configure and build a preset; further arguments name the targets (default: all).
pelagor_build() {
  local preset="${1:-default}"
  shift || true
  local targets=()
  [ "$#" -gt 0 ] && targets=(--target "$@")
  (cd "$PELAGOR_ROOT" && cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" --parallel "$PELAGOR_JOBS" "${targets[@]}")
}
