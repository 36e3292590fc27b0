# Warnings for the project's own targets only (Qt's headers stay system headers). They are fatal
# with VYAZ_WERROR, which the developer presets turn on and a packager's plain build leaves off.
option(VYAZ_WERROR "Treat the project's warnings as errors" OFF)

function(vyaz_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- $<$<BOOL:${VYAZ_WERROR}>:/WX>)
  else()
    # GCC and Clang, MinGW's GCC included.
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
      -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference -Wimplicit-fallthrough
      $<$<BOOL:${VYAZ_WERROR}>:-Werror>)
  endif()
endfunction()
