# Builds SDL2, SDL2_image, SDL2_mixer and expat for WebAssembly from Debian's source packages,
# once, into a cache outside the source tree. Sourced by web.sh, not run.
#
# Emscripten's own ports download from the internet, so they are not used; Debian's source
# packages give the same library versions the desktop build links.

if [ -n "${XDG_CACHE_HOME:-}" ]; then
  PELAGOR_WEB_CACHE="${PELAGOR_WEB_CACHE:-$XDG_CACHE_HOME/pelagor-web}"
elif [ -n "${HOME:-}" ]; then
  PELAGOR_WEB_CACHE="${PELAGOR_WEB_CACHE:-$HOME/.cache/pelagor-web}"
else
  PELAGOR_WEB_CACHE="${PELAGOR_WEB_CACHE:-/var/cache/pelagor-web}"
fi
# Bump when the recipe below changes, so old caches are rebuilt instead of reused.
PELAGOR_WEB_LIBS_RECIPE=1

# source package, the -dev package whose installed version the desktop build uses
PELAGOR_WEB_SOURCES=(
  "libsdl2 libsdl2-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "expat libexpat1-dev"
)

pelagor_web_prefix() { echo "$PELAGOR_WEB_CACHE/prefix"; }

# A private apt set-up that also lists Debian's source packages; the machine's stays untouched.
pelagor_web_apt_config() {
  local apt_dir="$PELAGOR_WEB_CACHE/apt"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
  local list
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -e "$list" ] || continue
    sed 's/^Types: deb$/Types: deb deb-src/' "$list" >"$apt_dir/sources.list.d/$(basename "$list")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb \1\ndeb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list.d/main.list"
  fi
  cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "/dev/null";
Dir::Etc::SourceParts "$apt_dir/sources.list.d";
Dir::State::Lists "$apt_dir/lists";
APT::Sandbox::User "root";
EOF
  echo "$apt_dir/apt.conf"
}

# Fetch one source package: the desktop's version first, then whatever the archive offers.
pelagor_web_fetch_source() {
  local package="$1" dev_package="$2" apt_conf="$3" dest="$4"
  local installed candidates=() version
  installed="$(dpkg-query -W -f='${Version}' "$dev_package" 2>/dev/null || true)"
  [ -n "$installed" ] && candidates+=("$package=$installed")
  candidates+=("$package")
  while read -r version; do
    candidates+=("$package=$version")
  done < <(APT_CONFIG="$apt_conf" apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p')
  local candidate
  for candidate in "${candidates[@]}"; do
    if (cd "$dest" && APT_CONFIG="$apt_conf" apt-get source -qq --download-only "$candidate" >/dev/null 2>&1); then
      echo "pelagor-web: fetched source $candidate"
      return 0
    fi
  done
  echo "pelagor-web: could not fetch the source package $package" >&2
  return 1
}

pelagor_web_unpack_sources() {
  local src="$PELAGOR_WEB_CACHE/src" apt_conf
  rm -rf "$src"
  mkdir -p "$src"
  apt_conf="$(pelagor_web_apt_config)"
  APT_CONFIG="$apt_conf" apt-get update -qq || {
    echo "pelagor-web: apt-get update with the source lists failed" >&2
    return 1
  }
  local entry
  for entry in "${PELAGOR_WEB_SOURCES[@]}"; do
    # shellcheck disable=SC2086
    pelagor_web_fetch_source $entry "$apt_conf" "$src" || return 1
  done
  local dsc
  for dsc in "$src"/*.dsc; do
    # apt has checked the files against the archive's signed index; dpkg-source's own
    # signature check only lacks the maintainers' keys, so its output goes to the log.
    (cd "$src" && dpkg-source -x "$(basename "$dsc")" >>"$src/unpack.log" 2>&1) || {
      echo "pelagor-web: could not unpack $dsc" >&2
      return 1
    }
  done
}

pelagor_web_source_dir() { ls -d "$PELAGOR_WEB_CACHE/src/$1"-[0-9]*/ | head -n 1; }

# Configure, build and install one CMake project with emscripten's toolchain.
pelagor_web_cmake_install() {
  local name="$1" source_dir="$2"
  shift 2
  local build="$PELAGOR_WEB_CACHE/build/$name"
  rm -rf "$build"
  echo "pelagor-web: building $name for WebAssembly"
  emcmake cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$(pelagor_web_prefix)" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" --parallel "${PELAGOR_JOBS:-6}" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || {
    echo "pelagor-web: building $name failed; see $build.log" >&2
    return 1
  }
}

pelagor_web_build_all_libs() {
  local prefix
  prefix="$(pelagor_web_prefix)"
  rm -rf "$prefix" "$PELAGOR_WEB_CACHE/build"
  mkdir -p "$PELAGOR_WEB_CACHE/build"
  # No DTD support: the level files need none, and the security update tests XML_DTD by value,
  # which CMake defines empty.
  pelagor_web_cmake_install expat "$(pelagor_web_source_dir expat)expat" \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
    -DEXPAT_SHARED_LIBS=OFF -DEXPAT_DTD=OFF || return 1
  pelagor_web_cmake_install sdl2 "$(pelagor_web_source_dir libsdl2)" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF || return 1
  # The satellites must find this SDL2, not the compiler's port configuration.
  local sdl_cmake="$prefix/lib/cmake/SDL2"
  pelagor_web_cmake_install sdl2-image "$(pelagor_web_source_dir libsdl2-image)" \
    -DSDL2_DIR="$sdl_cmake" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF || return 1
  pelagor_web_cmake_install sdl2-mixer "$(pelagor_web_source_dir libsdl2-mixer)" \
    -DSDL2_DIR="$sdl_cmake" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_VORBIS=STB || return 1
}

# What the cached libraries were built from; a change rebuilds them.
pelagor_web_libs_key() {
  local entry dev_package
  echo "recipe $PELAGOR_WEB_LIBS_RECIPE"
  emcc --version 2>/dev/null | head -n 1
  for entry in "${PELAGOR_WEB_SOURCES[@]}"; do
    dev_package="${entry#* }"
    echo "$dev_package $(dpkg-query -W -f='${Version}' "$dev_package" 2>/dev/null || true)"
  done
}

# Build the libraries unless the cache already holds this exact set.
pelagor_web_libs() {
  local stamp="$PELAGOR_WEB_CACHE/libs.stamp" key
  key="$(pelagor_web_libs_key)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    return 0
  fi
  mkdir -p "$PELAGOR_WEB_CACHE"
  local started=$SECONDS
  rm -f "$stamp"
  pelagor_web_unpack_sources || return 1
  pelagor_web_build_all_libs || return 1
  echo "$key" >"$stamp"
  echo "pelagor-web: libraries built in $((SECONDS - started)) s into $(pelagor_web_prefix)"
}
