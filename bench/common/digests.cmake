# calculate_digest against each primitive called directly from its library,
# and a driver that runs md5sum on one file (bench/common_bench.sh).
add_executable(bench_digests bench_digests.cpp)
target_link_libraries(bench_digests PRIVATE vx_common_secrets OpenSSL::Crypto PkgConfig::BOTAN2 benchmark::benchmark)

add_executable(bench_md5sum_file md5sum_file.cpp)
target_link_libraries(bench_md5sum_file PRIVATE vx_common_secrets)
