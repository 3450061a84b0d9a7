# Warnings are errors for every target of ours; third-party headers come in as SYSTEM includes.
function(taxi_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  # GCC 12 reports overlapping memcpy inside std::string's operator+ at -O2 and above where there
  # is none (GCC bug 105651, fixed in 13); it fires on plain "text" + std::to_string(n).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
