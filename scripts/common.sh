# Shared by play.sh and test.sh: install what is missing, configure and build into build/.
# Sourced, not run.

PELAGOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages the build, the game and the tests need.
PELAGOR_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libexpat1-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  default-jdk-headless xvfb xauth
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

pelagor_install_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "pelagor: this is not a Debian-style system; install these yourself: ${PELAGOR_PACKAGES[*]}" >&2
    return 0
  fi
  local missing
  missing="$(pelagor_missing_packages "${PELAGOR_PACKAGES[@]}" "$@")"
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

pelagor_build() {
  local preset="${1:-default}"
  (cd "$PELAGOR_ROOT" && cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" --parallel)
}
