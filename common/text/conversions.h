#pragma once
// Numbers and version texts turned into display text and back. Reentrant;
// only split_full_version logs (an Error, on memory exhaustion).

#include <cstdint>
#include <string>

namespace vx_utils_common {

// `size` in the largest unit (B, kB, MB, ... YB, steps of 1024) that keeps
// it below 1024, with `precision` decimals, or none when they are all zero:
// 512 "512 B", 1536 "1.50 kB", 1048576 "1 MB" (precision 2). "Unknown"
// stands for units beyond YB; an infinite or NaN size stays in bytes.
std::string size_to_human(float size, int precision);

// "1h, 2m, 5s" for 3725; zero parts are left out, 0 gives the empty text.
std::string seconds_to_hms(std::uint64_t seconds);

}  // namespace vx_utils_common

namespace velarion_common {

// a / b rounded up; 0 when b is 0.
std::uint64_t ceil_division(std::uint64_t a, std::uint64_t b);

// "(" + text + ")".
std::string round_bracket(const std::string& text);

// Splits "major.minor.third.fourth" at its dots: `version` receives the first
// two fields joined by ".", `third` and `fourth` the next two; missing fields
// give empty texts and fields after the fourth are ignored ("2.7.0.15" gives
// "2.7", "0", "15"). Returns 0, or 1 after logging an Error when an
// exception (memory exhaustion) stops it.
int split_full_version(const std::string& full_version, std::string& version, std::string& third,
                       std::string& fourth);

}  // namespace velarion_common
