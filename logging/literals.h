#pragma once
// Size and time literals of the logging framework: 3_MB is 3 * 1048576
// bytes, 2_HOUR is 7200 seconds.

#include <cstdint>

namespace vx_literals {

constexpr std::uint64_t operator""_KB(unsigned long long value) { return value * 1024; }
constexpr std::uint64_t operator""_MB(unsigned long long value) { return value * 1024 * 1024; }
constexpr std::uint64_t operator""_HOUR(unsigned long long value) { return value * 3600; }
constexpr std::uint64_t operator""_MINUTE(unsigned long long value) { return value * 60; }

}  // namespace vx_literals
