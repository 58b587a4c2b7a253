# The browser build's program: the game's libraries and the SDL back end compiled to WebAssembly,
# emitted as firelane.js + firelane.wasm (the page and the data package are put beside them by
# scripts/build-web).
set_source_files_properties(engine/platform/Resources.cpp PROPERTIES
  COMPILE_DEFINITIONS FIRELANE_GENERATED_DIR="/gen")
# What the game and the bare SDL page of the start-up benchmark share: the browser's main thread, a
# WebGL 2 context (1 where there is no 2), the memory, C++ exceptions as WebAssembly's own (the
# whole build compiles with -fwasm-exceptions: no JavaScript trampoline around calls that may throw).
# Emscripten's GL layer is not asked to switch every WebGL extension on when the context is made (the
# renderer asks for none); that list walk costs a few milliseconds of the first frame.
set(FIRELANE_WEB_LINK_OPTIONS
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -fwasm-exceptions
  -sMIN_WEBGL_VERSION=1
  -sMAX_WEBGL_VERSION=2
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sINVOKE_RUN=1
  -sEXIT_RUNTIME=0)
add_executable(firelane_web tools/web/WebMain.cpp)
set_target_properties(firelane_web PROPERTIES OUTPUT_NAME firelane SUFFIX .js)
target_compile_options(firelane_web PRIVATE ${FIRELANE_WARNINGS})
target_link_libraries(firelane_web PRIVATE firelane_cli engine_sdl SDL2_image::SDL2_image)
target_link_options(firelane_web PRIVATE ${FIRELANE_WEB_LINK_OPTIONS}
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_firelane_snapshot,_firelane_screen_point,_firelane_visibility_changed,_firelane_time_frames,_firelane_open_uri,_firelane_warm_up
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall,cwrap,addRunDependency,removeRunDependency
  --js-library ${CMAKE_SOURCE_DIR}/tools/web/firelane-library.js
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=firelane_web_runtime)
set_property(TARGET firelane_web APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/firelane-library.js)
# EM_ASM's JavaScript names its arguments $0, $1 ...
target_compile_options(firelane_web PRIVATE -Wno-dollar-in-identifier-extension)

# The floor of the start-up benchmark: the bare SDL program as a page (scripts/build-web puts it in
# build-web/bare/, beside the site, never in it).
add_executable(bare_sdl_web bench/BareSdl.cpp)
set_target_properties(bare_sdl_web PROPERTIES OUTPUT_NAME bare_sdl SUFFIX .js)
target_compile_options(bare_sdl_web PRIVATE ${FIRELANE_WARNINGS} -Wno-dollar-in-identifier-extension)
target_link_libraries(bare_sdl_web PRIVATE SDL2::SDL2)
target_link_options(bare_sdl_web PRIVATE ${FIRELANE_WEB_LINK_OPTIONS})
