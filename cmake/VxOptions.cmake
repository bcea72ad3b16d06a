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

# Executables that users run land at the top of the build directory.
function(vx_top_level_executable target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
