# Third-party packages, all from Debian 12 (scripts/setup.sh installs them).
find_package(Boost 1.81.0 EXACT REQUIRED CONFIG COMPONENTS system serialization filesystem regex json)
find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
find_package(OpenSSL 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
if(VX_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(VX_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# Boost.Asio and friends are header-only; this keeps their configuration in one place.
add_library(vx_boost_asio INTERFACE)
target_link_libraries(vx_boost_asio INTERFACE Boost::system OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
target_compile_definitions(vx_boost_asio INTERFACE BOOST_ASIO_NO_DEPRECATED)
