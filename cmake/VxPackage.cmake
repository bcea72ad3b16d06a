# Debian packages through CPack (`cpack -G DEB` in the build directory):
# velarion-tools (the programs, their manual pages and completion) with its
# dependencies generated from the shared libraries the programs link, and
# libvelarion-dev (the common library's static libraries, headers and
# package files) depending on the development packages they need.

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

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME velarion-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS "jq")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Velarion backup server administration tools
vx_command sends one management request to a Velarion backup server and
prints the result as one JSON document; vxm_peer is a reference management
service for trying vx_command and scripts; vx_devices lists the host's SCSI
and NVMe devices as JSON.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvelarion-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libboost-system1.81-dev, libboost-serialization1.81-dev, libboost-regex1.81-dev, libboost-json1.81-dev, libssl-dev, libspdlog-dev, libfmt-dev, libbotan-2-dev, pkg-config")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Velarion common library (static libraries and headers)
The logging framework, configuration files, device inventory and utilities
of a Velarion installation, with a CMake package (find_package(Velarion))
and a pkg-config module (velarion).")

include(CPack)
