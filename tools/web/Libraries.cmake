# The libraries of the browser build, compiled with emscripten into FIRELANE_WEB_SYSROOT by
# scripts/setup-web (the sysroot is on CMAKE_PREFIX_PATH and CMAKE_FIND_ROOT_PATH).
if(NOT FIRELANE_WEB_SYSROOT)
  message(FATAL_ERROR "FIRELANE_WEB_SYSROOT is not set: configure the browser build through 'make web'")
endif()
set(FIRELANE_WITH_SDL ON)
# Members kept for later use trip clang's unused-private-field check, which the desktop build's GCC
# does not have; the clang builds of the tools (fuzzers) report them, this one does not stop on them.
list(APPEND FIRELANE_WARNINGS -Wno-unused-private-field)
find_package(box2d CONFIG REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
# SDL2_image reads PNG with its built-in stb_image, yet its package file asks for libpng whenever PNG
# is on: an empty target answers for it.
add_library(PNG::PNG INTERFACE IMPORTED)
find_package(SDL2_image CONFIG REQUIRED)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${FIRELANE_WEB_SYSROOT}/lib/libsqlite3.a
  INTERFACE_INCLUDE_DIRECTORIES ${FIRELANE_WEB_SYSROOT}/include)
# Header-only libraries, copied from their Debian packages (stb_truetype for FontCache).
set(FIRELANE_STB_INCLUDE_DIR ${FIRELANE_WEB_SYSROOT}/include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FIRELANE_WEB_SYSROOT}/include)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${FIRELANE_WEB_SYSROOT}/include)
# The static builds name their targets NAME-static; the game links them by their plain names.
foreach(target SDL2::SDL2 SDL2_image::SDL2_image)
  if(NOT TARGET ${target} AND TARGET ${target}-static)
    add_library(${target} ALIAS ${target}-static)
  endif()
endforeach()
