# Installation (GNUInstallDirs): the programs with their manual pages, the
# completion for bash, zsh and fish, the development PKI command and the
# example scenarios, and the common library as a CMake package "Velarion"
# and a pkg-config module "velarion".
#
# Components: "tools" (what administrators run) and "development" (static
# libraries, headers, package files); the Debian packages follow them.

# Debian's multiarch library directory (lib/x86_64-linux-gnu) under any
# prefix: the distribution's CMake and pkg-config search it, and a package's
# architecture-dependent files belong there. GNUInstallDirs picks it by
# itself only for the prefix /usr, which the packages use but a build from
# source (prefix /usr/local) does not.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The package names name the documentation directories as well.
set(VX_TOOLS_PACKAGE velarion-tools)
set(VX_DEVELOPMENT_PACKAGE libvelarion-dev)

# A stripped installation (cpack, `cmake --install --strip`) also drops the
# .comment sections of the installed programs or libraries (in DIRECTORY
# below the prefix): the compiler's version string of every object, which
# nothing reads and lintian reports, as Debian's own stripping drops it.
# Runs after the files of the targets are installed and stripped.
function(vx_install_without_comments component directory)
  foreach(target IN LISTS ARGN)
    set(file "$<TARGET_FILE_NAME:${target}>")
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${directory}/${file}\"
                        RESULT_VARIABLE failed)
        if(failed)
          message(FATAL_ERROR \"objcopy could not drop the .comment sections of ${file}\")
        endif()
      endif()" COMPONENT ${component})
  endforeach()
endfunction()

# --- tools ---
set(vx_programs vx_command vxm_peer)
if(TARGET vx_devices)
  list(APPEND vx_programs vx_devices)
endif()
install(TARGETS ${vx_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
vx_install_without_comments(tools ${CMAKE_INSTALL_BINDIR} ${vx_programs})
# The development PKI: the script the tests and the demo use, with the
# version filled in, under the command name administrators type.
configure_file(${PROJECT_SOURCE_DIR}/scripts/make_pki.sh ${CMAKE_BINARY_DIR}/vx_dev_pki @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/vx_dev_pki DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
install(FILES ${VX_MAN_PAGE_ARCHIVES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
# The completion of vx_command, where each shell looks below the prefix. zsh
# searches share/zsh/site-functions below its own prefix (/usr/local here),
# but Debian's zsh takes the files of packages from
# share/zsh/vendor-completions; which one is decided when installing, since
# cpack installs this same tree with the prefix /usr. fish searches
# vendor_completions.d below each directory of XDG_DATA_DIRS (/usr/share
# when it is unset).
set(VX_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(VX_ZSH_SITE_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
set(VX_ZSH_VENDOR_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
set(VX_FISH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES ${VX_BASH_COMPLETION_SCRIPT} DESTINATION ${VX_BASH_COMPLETION_DIR} COMPONENT tools)
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(vx_zsh_completion_dir \"${VX_ZSH_VENDOR_COMPLETION_DIR}\")
  else()
    set(vx_zsh_completion_dir \"${VX_ZSH_SITE_COMPLETION_DIR}\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${vx_zsh_completion_dir}\" TYPE FILE
       FILES \"${VX_ZSH_COMPLETION_SCRIPT}\")"
  COMPONENT tools)
install(FILES ${VX_FISH_COMPLETION_SCRIPT} DESTINATION ${VX_FISH_COMPLETION_DIR} COMPONENT tools)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/peer/scenarios/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${VX_TOOLS_PACKAGE}/examples COMPONENT tools
        FILES_MATCHING PATTERN "*.json")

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
set(vx_archives "")
foreach(target IN LISTS vx_exported_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    list(APPEND vx_archives ${target})
  endif()
endforeach()
vx_install_without_comments(development ${CMAKE_INSTALL_LIBDIR} ${vx_archives})
set(vx_header_dirs config records base common logging)
if(TARGET vx_device_inventory)
  list(APPEND vx_header_dirs devices)
endif()
foreach(dir IN LISTS vx_header_dirs)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir} DESTINATION ${vx_include_dir}
          COMPONENT development FILES_MATCHING PATTERN "*.h")
endforeach()

# What the installed libraries link from outside this project, read from
# their link interfaces: a static library carries its private links along
# ($<LINK_ONLY:...>), so a consumer needs each of them found. The package
# configuration, the pkg-config module and the development package's
# dependencies (VxPackage.cmake) are all made from this one list.
set(VX_INSTALLED_EXTERNALS "")
foreach(target IN LISTS vx_exported_targets)
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT links)
    continue()
  endif()
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^\\$<BUILD_INTERFACE:")
      continue()
    endif()
    string(REGEX REPLACE "^\\$<INSTALL_INTERFACE:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "\\$<")
      message(FATAL_ERROR "${target} links '${link}': the installed package cannot tell what it needs")
    elseif(link IN_LIST vx_exported_targets)
      continue()
    elseif(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      if(NOT imported)
        message(FATAL_ERROR "${target} links ${link}, a target of this project that is not installed")
      endif()
    endif()
    list(APPEND VX_INSTALLED_EXTERNALS ${link})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES VX_INSTALLED_EXTERNALS)
list(SORT VX_INSTALLED_EXTERNALS)

# Each external target: how the package configuration finds it, and what the
# pkg-config module says for it (a module it requires, or linker flags).
set(vx_boost_components "")
set(vx_find_openssl OFF)
set(vx_find_threads OFF)
set(vx_find_fmt OFF)
set(vx_find_spdlog OFF)
set(vx_find_botan OFF)
set(VX_PC_REQUIRES "")
set(vx_pc_external_libs "")
foreach(external IN LISTS VX_INSTALLED_EXTERNALS)
  if(external STREQUAL "Boost::headers")
  elseif(external MATCHES "^Boost::(.+)$")
    list(APPEND vx_boost_components ${CMAKE_MATCH_1})
    list(APPEND vx_pc_external_libs -lboost_${CMAKE_MATCH_1})
  elseif(external STREQUAL "OpenSSL::Crypto")
    set(vx_find_openssl ON)
    list(APPEND VX_PC_REQUIRES libcrypto)
  elseif(external STREQUAL "Threads::Threads")
    set(vx_find_threads ON)
    list(APPEND vx_pc_external_libs -pthread)
  elseif(external STREQUAL "fmt::fmt")
    set(vx_find_fmt ON)
    list(APPEND VX_PC_REQUIRES fmt)
  elseif(external STREQUAL "spdlog::spdlog")
    set(vx_find_spdlog ON)
    list(APPEND VX_PC_REQUIRES spdlog)
  elseif(external STREQUAL "PkgConfig::BOTAN2")
    set(vx_find_botan ON)
    list(APPEND VX_PC_REQUIRES ${VX_BOTAN_MODULE})
  else()
    message(FATAL_ERROR "An installed library links ${external}: say in cmake/VxInstall.cmake how the "
                        "package finds it and in cmake/VxPackage.cmake which Debian package provides it")
  endif()
endforeach()

set(VX_PACKAGE_DEPENDENCIES "")
if(vx_find_threads)
  string(APPEND VX_PACKAGE_DEPENDENCIES "find_dependency(Threads)\n")
endif()
if(VX_INSTALLED_EXTERNALS MATCHES "(^|;)Boost::")
  list(JOIN vx_boost_components " " components)
  set(components_clause "")
  if(components)
    set(components_clause " COMPONENTS ${components}")
  endif()
  string(APPEND VX_PACKAGE_DEPENDENCIES
         "find_dependency(Boost ${Boost_VERSION} EXACT CONFIG${components_clause})\n")
endif()
if(vx_find_openssl)
  string(APPEND VX_PACKAGE_DEPENDENCIES "find_dependency(OpenSSL ${OPENSSL_VERSION_MAJOR})\n")
endif()
if(vx_find_fmt)
  string(APPEND VX_PACKAGE_DEPENDENCIES "find_dependency(fmt)\n")
endif()
if(vx_find_spdlog)
  string(APPEND VX_PACKAGE_DEPENDENCIES "find_dependency(spdlog)\n")
endif()
if(vx_find_botan)
  string(APPEND VX_PACKAGE_DEPENDENCIES
         "find_dependency(PkgConfig)\n"
         "if(NOT TARGET PkgConfig::BOTAN2)\n"
         "  pkg_check_modules(BOTAN2 REQUIRED QUIET IMPORTED_TARGET ${VX_BOTAN_MODULE})\n"
         "endif()\n")
endif()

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
# prefix that `cmake --install --prefix` or a package chooses. Libraries come
# before the libraries they use, as a static link needs them.
set(vx_pc_libs "")
foreach(target vx_device_inventory vx_common_secrets vx_common_host vx_common_files vx_common_process
               vx_common_text vx_logging vx_records vx_base vx_config)
  if(target IN_LIST vx_exported_targets)
    list(APPEND vx_pc_libs -l${target})
  endif()
endforeach()
list(APPEND vx_pc_libs ${vx_pc_external_libs})
list(JOIN vx_pc_libs " " VX_PC_LIBS)
list(JOIN VX_PC_REQUIRES " " VX_PC_REQUIRES)
file(RELATIVE_PATH VX_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" VX_PC_TO_PREFIX "${VX_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/velarion.pc.in ${CMAKE_BINARY_DIR}/package/velarion.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/velarion.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# --- both: the copyright and the changelog every package carries ---
find_program(VX_GZIP gzip REQUIRED)
set(vx_changelog ${CMAKE_BINARY_DIR}/package/changelog.gz)
# gzip -n leaves out the name and time, so the same sources give the same bytes.
add_custom_command(
  OUTPUT ${vx_changelog}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/package/changelog
  COMMAND ${VX_GZIP} -9nf ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(vx_changelog ALL DEPENDS ${vx_changelog})
foreach(component_package tools:${VX_TOOLS_PACKAGE} development:${VX_DEVELOPMENT_PACKAGE})
  string(REPLACE ":" ";" component_package "${component_package}")
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${vx_changelog}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
