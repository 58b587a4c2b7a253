# The browser build's program: the game's libraries and the SDL back end compiled to WebAssembly,
# emitted as firelane.js + firelane.wasm (the page and the data package are put beside them by
# scripts/build-web).
set_source_files_properties(engine/platform/Resources.cpp PROPERTIES
  COMPILE_DEFINITIONS FIRELANE_GENERATED_DIR="/game/generated")
add_executable(firelane_web tools/web/WebMain.cpp)
set_target_properties(firelane_web PROPERTIES OUTPUT_NAME firelane SUFFIX .js)
target_compile_options(firelane_web PRIVATE ${FIRELANE_WARNINGS})
target_link_libraries(firelane_web PRIVATE firelane_cli engine_sdl SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer)
target_link_options(firelane_web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -sDISABLE_EXCEPTION_CATCHING=0
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=_main,_firelane_snapshot,_firelane_screen_point,_firelane_visibility_changed
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall,cwrap,addRunDependency,removeRunDependency
  -sINVOKE_RUN=1
  -sEXIT_RUNTIME=0
  --js-library ${CMAKE_SOURCE_DIR}/tools/web/firelane-library.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=firelane_web_runtime)
set_property(TARGET firelane_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/firelane-library.js)
# EM_ASM's JavaScript names its arguments $0, $1 ...
target_compile_options(firelane_web PRIVATE -Wno-dollar-in-identifier-extension)
