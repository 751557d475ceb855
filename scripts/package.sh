#!/usr/bin/env bash
# The Debian package: builds the "package" preset (the game alone, under /usr with the program in
# /usr/games, with Debian's hardening flags), makes pelagor_VERSION_ARCH.deb with CPack and checks
# it with lintian, which must report no error.
#   scripts/package.sh [--build-dir DIR] [OUT_DIR]   (defaults: build-package/ for both)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$PELAGOR_ROOT/build-package"
if [ "${1:-}" = "--build-dir" ]; then
  build="$2"
  shift 2
fi
out="${1:-$build}"
pelagor_install_packages "${PELAGOR_BUILD_PACKAGES[@]}" "${PELAGOR_PACKAGE_PACKAGES[@]}"

flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cd "$PELAGOR_ROOT"
cmake --preset package -B "$build" -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "$PELAGOR_JOBS"

mkdir -p "$out"
rm -f "$out"/pelagor_*.deb
(cd "$build" && cpack -B "$out" >"$build/cpack.log" 2>&1) || {
  cat "$build/cpack.log" >&2
  echo "package: CPack failed (log above)" >&2
  exit 1
}
deb="$(ls "$out"/pelagor_*.deb)"
echo "package: $deb"
echo "package: depends on $(dpkg-deb -f "$deb" Depends)"
status=0
lintian --fail-on error --display-info "$deb" >"$build/lintian.log" 2>&1 || status=$?
grep -v "^running with root privileges" "$build/lintian.log" || true
if [ "$status" -ne 0 ]; then
  echo "package: lintian reports errors on $deb (above)" >&2
  exit 1
fi
echo "package: lintian reports no error"
