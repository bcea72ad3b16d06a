# Installation (GNUInstallDirs): the programs with their manual pages and
# completion, and the common library as a CMake package "Velarion" and a
# pkg-config module "velarion".
#
# Components: "tools" (what administrators run) and "development" (static
# libraries, headers, package files); the Debian packages follow them.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# --- tools ---
set(vx_programs vx_command vxm_peer)
if(TARGET vx_devices)
  list(APPEND vx_programs vx_devices)
endif()
install(TARGETS ${vx_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(FILES ${VX_MAN_PAGE_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
install(FILES ${VX_COMPLETION_SCRIPT}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT tools)

# --- development: the common library ---
# Target name -> exported name (Velarion::<name>); the same names exist in
# this tree as aliases, so a program builds alike in and out of it.
set(vx_exported
  vx_config:config
  vx_records:records
  vx_base:base
  vx_logging:logging
  vx_common_text:common_text
  vx_common_process:common_process
  vx_common_files:common_files
  vx_common_host:common_host
  vx_common_secrets:common_secrets
  vx_common:common)
if(TARGET vx_device_inventory)
  list(APPEND vx_exported vx_device_inventory:device_inventory)
endif()
set(vx_exported_targets "")
foreach(pair IN LISTS vx_exported)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 target)
  list(GET pair 1 name)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  add_library(Velarion::${name} ALIAS ${target})
  list(APPEND vx_exported_targets ${target})
endforeach()

# Headers keep their project-relative paths ("logging/log_wrapper.h") below
# include/velarion, so include lines read the same in and out of the tree.
set(vx_include_dir ${CMAKE_INSTALL_INCLUDEDIR}/velarion)
install(TARGETS ${vx_exported_targets} EXPORT VelarionTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        INCLUDES DESTINATION ${vx_include_dir})
set(vx_header_dirs config records base common logging)
if(TARGET vx_device_inventory)
  list(APPEND vx_header_dirs devices)
endif()
foreach(dir IN LISTS vx_header_dirs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} DESTINATION ${vx_include_dir}
          COMPONENT development FILES_MATCHING PATTERN "*.h")
endforeach()

set(vx_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Velarion)
install(EXPORT VelarionTargets NAMESPACE Velarion:: DESTINATION ${vx_cmake_dir} COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelarionConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/VelarionConfig.cmake
                              INSTALL_DESTINATION ${vx_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/VelarionConfigVersion.cmake
                                 VERSION ${VX_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/VelarionConfig.cmake
              ${CMAKE_BINARY_DIR}/package/VelarionConfigVersion.cmake
        DESTINATION ${vx_cmake_dir} COMPONENT development)

# The .pc file finds its prefix from where it lies, so it is right under any
# prefix that `cmake --install --prefix` or a package chooses.
set(VX_PC_LIBS "")
foreach(target vx_device_inventory vx_common_secrets vx_common_host vx_common_files vx_common_process
               vx_common_text vx_logging vx_records vx_base vx_config)
  if(target IN_LIST vx_exported_targets)
    string(APPEND VX_PC_LIBS " -l${target}")
  endif()
endforeach()
file(RELATIVE_PATH VX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" VX_PC_TO_PREFIX "${VX_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/velarion.pc.in ${CMAKE_BINARY_DIR}/package/velarion.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/velarion.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
