# Debian packages through CPack (`cpack -G DEB` in the build directory):
# velarion-tools (the programs, their manual pages, completion and example
# scenarios) with its dependencies generated from the shared libraries the
# programs link, and libvelarion-dev (the common library's static libraries,
# headers and package files) depending on the development packages of what
# those libraries link (VX_INSTALLED_EXTERNALS, from VxInstall.cmake).

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velarion)
set(CPACK_PACKAGE_VENDOR Velarion)
set(CPACK_PACKAGE_VERSION ${VX_VERSION})
set(CPACK_PACKAGE_CONTACT "Velarion maintainers <maintainers@velarion.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Programs without their debugging information (static libraries keep theirs).
set(CPACK_STRIP_FILES TRUE)
set(CPACK_COMPONENTS_ALL tools development)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${VX_TOOLS_PACKAGE})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION admin)
# Added to what dpkg-shlibdeps finds: vx_dev_pki runs the openssl command.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "openssl")
set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS "jq")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Velarion backup server administration tools
vx_command sends one management request to a Velarion backup server and
prints the result as one JSON document; vxm_peer is a reference management
service for trying vx_command and scripts; vx_devices lists the host's SCSI
and NVMe devices as JSON; vx_dev_pki makes development keys for trying them.")

# The Debian development package of each external target that the installed
# libraries link; a target without one stops the configuration here rather
# than leave a package that cannot be used.
set(vx_boost_version ${Boost_VERSION_MAJOR}.${Boost_VERSION_MINOR})
set(vx_development_depends "")
foreach(external IN LISTS VX_INSTALLED_EXTERNALS)
  if(external STREQUAL "Boost::headers")
    list(APPEND vx_development_depends libboost${vx_boost_version}-dev)
  elseif(external MATCHES "^Boost::(.+)$")
    string(REPLACE "_" "-" component "${CMAKE_MATCH_1}")
    list(APPEND vx_development_depends libboost-${component}${vx_boost_version}-dev)
  elseif(external STREQUAL "OpenSSL::Crypto")
    list(APPEND vx_development_depends libssl-dev)
  elseif(external STREQUAL "fmt::fmt")
    list(APPEND vx_development_depends libfmt-dev)
  elseif(external STREQUAL "spdlog::spdlog")
    list(APPEND vx_development_depends libspdlog-dev)
  elseif(external STREQUAL "PkgConfig::BOTAN2")
    list(APPEND vx_development_depends libbotan-2-dev)
  elseif(external STREQUAL "Threads::Threads")
    # Part of the C library.
  else()
    message(FATAL_ERROR "No Debian package known for ${external}: add it to cmake/VxPackage.cmake")
  endif()
endforeach()
# The pkg-config module, and the package configuration that finds Botan
# through it, need the pkg-config program.
list(APPEND vx_development_depends pkg-config)
list(REMOVE_DUPLICATES vx_development_depends)
list(JOIN vx_development_depends ", " vx_development_depends)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${VX_DEVELOPMENT_PACKAGE})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${vx_development_depends}")
# The GOST digests load Debian's GOST provider for OpenSSL at run time.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SUGGESTS "libengine-gost-openssl")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Velarion common library (static libraries and headers)
The logging framework, configuration files, device inventory and utilities
of a Velarion installation, with a CMake package (find_package(Velarion))
and a pkg-config module (velarion).")

include(CPack)
