# Warnings are errors for every target of ours; third-party headers come in as SYSTEM includes.
function(taxi_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()
