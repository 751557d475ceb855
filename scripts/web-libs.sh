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
PELAGOR_WEB_LIBS_RECIPE=2

# source package, the -dev package whose installed version the desktop build uses
PELAGOR_WEB_SOURCES=(
  "libsdl2 libsdl2-dev"
  "libsdl2-image libsdl2-image-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "expat libexpat1-dev"
)
# "package=version" of each source package above, as chosen from the archive's lists today.
PELAGOR_WEB_PICKED=()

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

# Every version of one source package the archive lists, one a line.
pelagor_web_offered_versions() {
  local package="$1" apt_conf="$2"
  APT_CONFIG="$apt_conf" apt-cache showsrc "$package" 2>/dev/null |
    awk -v name="$package" '/^Package: / { ours = ($2 == name) } ours && /^Version: / { print $2 }'
}

# The source version to build: the installed -dev package's own while the archive has it; else
# the newest revision of the same upstream version (a security update replaces the old one);
# else the newest version offered.
pelagor_web_pick_version() {
  local package="$1" dev_package="$2" apt_conf="$3"
  local installed upstream version newest="" same=""
  installed="$(dpkg-query -W -f='${Version}' "$dev_package" 2>/dev/null || true)"
  upstream="${installed%-*}"
  while read -r version; do
    if [ "$version" = "$installed" ]; then
      echo "$version"
      return 0
    fi
    if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then newest="$version"; fi
    if [ -n "$installed" ] && [ "${version%-*}" = "$upstream" ] &&
      { [ -z "$same" ] || dpkg --compare-versions "$version" gt "$same"; }; then
      same="$version"
    fi
  done < <(pelagor_web_offered_versions "$package" "$apt_conf")
  [ -n "$newest" ] || return 1
  echo "${same:-$newest}"
}

# Reads the archive's source lists as they are today and fills PELAGOR_WEB_PICKED.
pelagor_web_pick_sources() {
  local apt_conf="$1" entry package dev_package version installed
  APT_CONFIG="$apt_conf" apt-get update -qq || return 1
  PELAGOR_WEB_PICKED=()
  for entry in "${PELAGOR_WEB_SOURCES[@]}"; do
    read -r package dev_package <<<"$entry"
    version="$(pelagor_web_pick_version "$package" "$dev_package" "$apt_conf")" || {
      echo "pelagor-web: the archive lists no source package $package" >&2
      return 1
    }
    installed="$(dpkg-query -W -f='${Version}' "$dev_package" 2>/dev/null || true)"
    if [ -n "$installed" ] && [ "$installed" != "$version" ]; then
      echo "pelagor-web: the archive no longer has the source of the installed $dev_package $installed; using $package=$version"
    fi
    PELAGOR_WEB_PICKED+=("$package=$version")
  done
}

pelagor_web_version_of() {
  local picked
  for picked in "${PELAGOR_WEB_PICKED[@]}"; do
    if [ "${picked%%=*}" = "$1" ]; then echo "${picked#*=}"; fi
  done
}

# Fetches the chosen source packages and unpacks each into src/PACKAGE.
pelagor_web_unpack_sources() {
  local apt_conf="$1" src="$PELAGOR_WEB_CACHE/src" picked package version
  rm -rf "$src"
  mkdir -p "$src"
  for picked in "${PELAGOR_WEB_PICKED[@]}"; do
    package="${picked%%=*}"
    version="${picked#*=}"
    if ! (cd "$src" && APT_CONFIG="$apt_conf" apt-get source -qq --download-only "$picked" >>"$src/fetch.log" 2>&1); then
      echo "pelagor-web: could not fetch the source package $picked; see $src/fetch.log." \
        "Retry with: bash scripts/web.sh --no-serve" >&2
      return 1
    fi
    echo "pelagor-web: fetched source $picked"
    # apt has checked the files against the archive's signed index; dpkg-source's own
    # signature check only lacks the maintainers' keys, so its output goes to the log.
    (cd "$src" && dpkg-source -x "${package}_${version#*:}.dsc" "$package" >>"$src/unpack.log" 2>&1) || {
      echo "pelagor-web: could not unpack $picked; see $src/unpack.log" >&2
      return 1
    }
  done
}

# Says which library and version failed, shows the end of its log and how to try again.
pelagor_web_failed() {
  local name="$1" package="$2" log="$3"
  tail -n 25 "$log" >&2
  echo "pelagor-web: building $name from the source $package=$(pelagor_web_version_of "$package") failed;" \
    "see $log. Retry with: bash scripts/web.sh --no-serve (it starts the libraries afresh)" >&2
  return 1
}

# Configure, build and install one CMake project with emscripten's toolchain.
pelagor_web_cmake_install() {
  local name="$1" package="$2"
  shift 2
  local build="$PELAGOR_WEB_CACHE/build/$name"
  echo "pelagor-web: building $name for WebAssembly"
  emcmake cmake -S "$PELAGOR_WEB_CACHE/src/$package" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$(pelagor_web_prefix)" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" --parallel "$PELAGOR_JOBS" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || pelagor_web_failed "$name" "$package" "$build.log"
}

# Expat the way Debian builds and tests it: autotools, with its default DTD support and the
# allocation tracking (XML_GE) its security updates brought. The CMake files of these revisions
# define XML_DTD empty where the patched parser compares it with 1, so they fail either way.
pelagor_web_build_expat() {
  local build="$PELAGOR_WEB_CACHE/build/expat" source_dir="$PELAGOR_WEB_CACHE/src/expat/expat"
  echo "pelagor-web: building expat for WebAssembly"
  mkdir -p "$build"
  { (cd "$source_dir" && ./buildconf.sh) &&
    (cd "$build" && CFLAGS="-O2 -DXML_GE=1" emconfigure "$source_dir/configure" \
      --host=wasm32-unknown-emscripten --prefix="$(pelagor_web_prefix)" --disable-shared \
      --without-xmlwf --without-examples --without-tests --without-docbook) &&
    emmake make -C "$build" -j "$PELAGOR_JOBS" && make -C "$build" install; } >"$build.log" 2>&1 ||
    pelagor_web_failed expat expat "$build.log"
}

pelagor_web_build_all_libs() {
  local prefix
  prefix="$(pelagor_web_prefix)"
  rm -rf "$prefix" "$PELAGOR_WEB_CACHE/build"
  mkdir -p "$PELAGOR_WEB_CACHE/build"
  pelagor_web_build_expat || return 1
  pelagor_web_cmake_install sdl2 libsdl2 \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF || return 1
  # The satellites must find this SDL2, not the compiler's port configuration.
  local sdl_cmake="$prefix/lib/cmake/SDL2"
  pelagor_web_cmake_install sdl2-image libsdl2-image \
    -DSDL2_DIR="$sdl_cmake" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF || return 1
  pelagor_web_cmake_install sdl2-mixer libsdl2-mixer \
    -DSDL2_DIR="$sdl_cmake" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_VORBIS=STB || return 1
}

# What the cached libraries are built from: the recipe, the compiler, and the source versions
# the archive offers today, so a new revision rebuilds them.
pelagor_web_libs_key() {
  echo "recipe $PELAGOR_WEB_LIBS_RECIPE"
  emcc --version 2>/dev/null | head -n 1
  printf 'source %s\n' "${PELAGOR_WEB_PICKED[@]}"
}

# Build the libraries unless the cache already holds this exact set.
pelagor_web_libs() {
  local stamp="$PELAGOR_WEB_CACHE/libs.stamp" apt_conf key
  mkdir -p "$PELAGOR_WEB_CACHE"
  apt_conf="$(pelagor_web_apt_config)"
  if ! pelagor_web_pick_sources "$apt_conf"; then
    if [ -f "$stamp" ]; then
      echo "pelagor-web: the archive's source lists cannot be read; using the cached libraries built from" \
        "$(sed -n 's/^source //p' "$stamp" | tr '\n' ' ')"
      return 0
    fi
    echo "pelagor-web: the archive's source lists cannot be read (apt-get update with $apt_conf);" \
      "check the network, then retry with: bash scripts/web.sh --no-serve" >&2
    return 1
  fi
  key="$(pelagor_web_libs_key)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
    echo "pelagor-web: cached libraries built from source ${PELAGOR_WEB_PICKED[*]}"
    return 0
  fi
  local started=$SECONDS
  rm -f "$stamp"
  pelagor_web_unpack_sources "$apt_conf" || return 1
  pelagor_web_build_all_libs || return 1
  echo "$key" >"$stamp"
  echo "pelagor-web: libraries built in $((SECONDS - started)) s from source ${PELAGOR_WEB_PICKED[*]}" \
    "into $(pelagor_web_prefix)"
}
