# Directory records and browse lists against find -printf and against half the entries.
add_executable(listing_bench ${CMAKE_CURRENT_LIST_DIR}/listing_bench.cpp)
target_link_libraries(listing_bench PRIVATE vx_common)
vx_top_level_executable(listing_bench)
