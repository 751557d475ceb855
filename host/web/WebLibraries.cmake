# The web build's libraries: SDL2, SDL2_image, SDL2_mixer and expat built for WebAssembly by
# scripts/web.sh. They are linked by their paths: emscripten maps -lSDL2 and the like to its
# own ports, which download their sources.
set(PELAGOR_WEB_PREFIX "$ENV{HOME}/.cache/pelagor-web/prefix" CACHE PATH
    "Where scripts/web.sh installed the WebAssembly libraries")
foreach(library SDL2 SDL2_image SDL2_mixer expat)
  if(NOT EXISTS "${PELAGOR_WEB_PREFIX}/lib/lib${library}.a")
    message(FATAL_ERROR "lib${library}.a is not in ${PELAGOR_WEB_PREFIX}/lib: build the web libraries "
                        "with scripts/web.sh (or point PELAGOR_WEB_PREFIX at them)")
  endif()
endforeach()

set(EXPAT_INCLUDE_DIR "${PELAGOR_WEB_PREFIX}/include" CACHE PATH "" FORCE)
set(EXPAT_LIBRARY "${PELAGOR_WEB_PREFIX}/lib/libexpat.a" CACHE FILEPATH "" FORCE)

# The same target name the desktop build gets from pkg-config, so the engine's SDL backend
# links the same way on both.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${PELAGOR_WEB_PREFIX}/include/SDL2"
                                                     "${PELAGOR_WEB_PREFIX}/include")
target_link_libraries(PkgConfig::SDL2 INTERFACE
  "${PELAGOR_WEB_PREFIX}/lib/libSDL2_mixer.a"
  "${PELAGOR_WEB_PREFIX}/lib/libSDL2_image.a"
  "${PELAGOR_WEB_PREFIX}/lib/libSDL2.a")
