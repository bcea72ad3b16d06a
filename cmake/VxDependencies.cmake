# Third-party packages, all from Debian 12 (scripts/setup.sh installs them).
find_package(Boost 1.81.0 EXACT REQUIRED CONFIG COMPONENTS system serialization filesystem regex json)
find_package(OpenSSL 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(PkgConfig REQUIRED)
set(VX_BOTAN_MODULE botan-2)
pkg_check_modules(BOTAN2 REQUIRED IMPORTED_TARGET ${VX_BOTAN_MODULE})
if(VX_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
# Qt 5 Core is the test-only oracle of the result document and the traces
# (tests/oracle); no program or library that ships links it.
if(VX_BUILD_TESTS OR VX_BUILD_FUZZERS OR VX_BUILD_BENCHMARKS)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
endif()
if(VX_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# The client's road (the TLS of the management channel, the payload archives)
# can carry OpenSSL and Boost.Serialization as static archives, which Debian
# ships: every shared library a process loads costs start-up symbol look-ups
# and page faults, and vx_command starts once per request. The programs then
# need a rebuild to take a security update of those libraries; packagers
# who want the updates to reach them directly turn this off.
option(VX_STATIC_CLIENT_LIBS "Link OpenSSL (TLS) and Boost.Serialization statically into the programs, and the C++ runtime into vx_command" ON)

add_library(vx_openssl_tls INTERFACE)
add_library(vx_boost_serialization INTERFACE)
if(VX_STATIC_CLIENT_LIBS)
  find_library(VX_LIBSSL_A NAMES libssl.a REQUIRED)
  find_library(VX_LIBCRYPTO_A NAMES libcrypto.a REQUIRED)
  find_library(VX_LIBBOOST_SERIALIZATION_A NAMES libboost_serialization.a REQUIRED)
  target_include_directories(vx_openssl_tls INTERFACE ${OPENSSL_INCLUDE_DIR})
  target_link_libraries(vx_openssl_tls INTERFACE ${VX_LIBSSL_A} ${VX_LIBCRYPTO_A} ${CMAKE_DL_LIBS} Threads::Threads)
  target_link_libraries(vx_boost_serialization INTERFACE Boost::headers ${VX_LIBBOOST_SERIALIZATION_A})
else()
  target_link_libraries(vx_openssl_tls INTERFACE OpenSSL::SSL OpenSSL::Crypto)
  target_link_libraries(vx_boost_serialization INTERFACE Boost::serialization)
endif()

# With those two static, vx_command links no C++ shared library but the C++
# runtime itself; taking the runtime (libstdc++, libgcc) into the program as
# well spares every run the loading and the symbol look-ups of two more
# libraries (about 1,800 of the loader's 1,950 symbol relocations). Not in
# sanitizer builds, whose runtime must see the C++ runtime's allocations.
add_library(vx_static_cxx_runtime INTERFACE)
if(VX_STATIC_CLIENT_LIBS AND NOT VX_SANITIZE)
  target_link_options(vx_static_cxx_runtime INTERFACE -static-libstdc++ -static-libgcc)
endif()

# Boost.Asio and friends are header-only; this keeps their configuration in one place.
add_library(vx_boost_asio INTERFACE)
target_link_libraries(vx_boost_asio INTERFACE Boost::system vx_openssl_tls Threads::Threads)
target_compile_definitions(vx_boost_asio INTERFACE BOOST_ASIO_NO_DEPRECATED)
