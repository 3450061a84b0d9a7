# The browser build: emscripten, WebGL2, libraries from the prefix scripts/web/build-deps fills.
# Programs run under node (the autoplay, the unit suites) see the real file system; the browser
# program (web/) packs its files and keeps the store in the browser's persistent storage.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # SDL2's audio code calls these JS helpers; emscripten's own SDL2 port asks for them too.
  # (Their names start with "$", so they come from a file rather than through the shell.)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/WebLibraryFuncs.json)

# A program meant for node: the host's files, and its exit status passed on. Its code is
# optimised when compiled; the link skips the slow whole-program pass (it changes no result).
function(taxi_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -O1)
endfunction()

# The GL of the browser comes with emscripten itself.
add_library(PkgConfig::GLES INTERFACE IMPORTED)
