# The asan preset instruments everything, ours and the tests, with ASan and UBSan.
if(TAXI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # A report needs file and line, which line tables (-g1) give; full debug information (-g) makes
  # every object and link several times larger and slower to write. -O1 is the level the
  # sanitizers are made for: the same checks, and a third less of the compiler's time spent on
  # instrumented code than at -O2.
  add_compile_options(-g1 -O1)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Instrumented code makes GCC report uninitialised reads inside std::variant and
    # std::optional that cannot happen; the release build keeps the warning and catches real ones.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
