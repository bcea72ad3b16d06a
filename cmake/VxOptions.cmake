# Build options shared by every target of the project.
option(VX_WERROR "Treat compiler warnings as errors" OFF)
option(VX_BUILD_TESTS "Build the GoogleTest suites" ON)
option(VX_BUILD_BENCHMARKS "Build the Google Benchmark programs" OFF)
option(VX_BUILD_FUZZERS "Build the libFuzzer targets (clang only)" OFF)
set(VX_SANITIZE "" CACHE STRING "Sanitizers to build with: empty, 'address,undefined' or 'thread'")

add_compile_options(-Wall -Wextra -Wpedantic)
if(VX_WERROR)
  add_compile_options(-Werror)
endif()

if(VX_SANITIZE)
  add_compile_options(-fsanitize=${VX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all -O1)
  add_link_options(-fsanitize=${VX_SANITIZE})
endif()

# The distribution's hardening, as dpkg-buildflags gives it on Debian 12 with
# hardening=+all: stack protector, format checks, fortified C library calls
# (they need the optimiser, so not in Debug builds), read-only relocations
# and immediate binding. Executables are position-independent by GCC's own
# default on Debian. Sanitizer builds go without: they check the same calls
# their own way.
option(VX_HARDENING "Build with the distribution's hardening flags" ON)
option(VX_BIND_NOW "With VX_HARDENING, resolve every symbol at start-up (-z now)" ON)
if(VX_HARDENING AND NOT VX_SANITIZE)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro)
  if(VX_BIND_NOW)
    add_link_options(LINKER:-z,now)
  endif()
endif()

# Executables that users run land at the top of the build directory.
function(vx_top_level_executable target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
