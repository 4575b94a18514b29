# Warnings for the project's own targets: slots_warnings(target)
function(slots_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
    -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough
    -Wno-unused-parameter -Wno-maybe-uninitialized)
endfunction()
