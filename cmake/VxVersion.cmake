# VX_VERSION: the software version, read from the one place that spells it.
file(STRINGS ${PROJECT_SOURCE_DIR}/base/version.h vx_version_line
     REGEX "version_current\\{[0-9]+, *[0-9]+, *[0-9]+\\}")
if(NOT vx_version_line MATCHES "\\{([0-9]+), *([0-9]+), *([0-9]+)\\}")
  message(FATAL_ERROR "no version_current in base/version.h")
endif()
set(VX_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
