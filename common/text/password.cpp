/*
 * Checks a password against fixed length and character-class minimums, and draws a random decimal
 * number from a Mersenne Twister seeded afresh on each call.
 */
#include "common/text/password.h"

#include <cctype>
#include <chrono>
#include <random>

namespace vx_utils_common {

namespace {

constexpr std::size_t minimum_length = 12;
constexpr int minimum_upper = 1;
constexpr int minimum_special = 1;
constexpr int minimum_digits = 1;

std::string password_rule() {
  return "Password minimum length must be no shorter than " + std::to_string(minimum_length) +
         " symbols and must contain at least " + std::to_string(minimum_upper) + " upper case letter, " +
         std::to_string(minimum_special) + " special character, " + std::to_string(minimum_digits) + " digit";
}

}  // namespace

bool check_password_complexity(const std::string& password, std::string& message, bool refuse) {
  // Length counts bytes, so a multibyte character counts once per byte; `refuse` fails any
  // password with the same rule text.
  if (refuse || password.size() < minimum_length) {
    message = password_rule();
    return false;
  }
  bool upper = false, special = false, digit = false;
  for (const char c : password) {
    // Classifying through unsigned char keeps bytes above 127 in the range the ctype functions
    // accept.
    const auto byte = static_cast<unsigned char>(c);
    upper = upper || std::isupper(byte);
    special = special || std::ispunct(byte);
    digit = digit || std::isdigit(byte);
  }
  if (!(upper && special && digit)) {
    message = password_rule();
    return false;
  }
  return true;
}

std::string generate_number_as_str(std::uint32_t max) {
  if (max == 0) return std::string();
  std::uint32_t device = 0;
  try {
    // A device that cannot be opened throws, and `device` then stays 0.
    std::random_device source("default");
    device = source();
  } catch (const std::exception&) {
    // No random device: the clock alone seeds the generator.
  }
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto clock = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count()) +
                     static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
  // The seed keeps only the low 32 bits of the random word XORed with the sum of clock seconds and
  // microseconds.
  std::mt19937 generator(static_cast<std::uint32_t>(device ^ clock));
  std::uniform_int_distribution<std::uint32_t> draw(1, max);
  return std::to_string(draw(generator));
}

}  // namespace vx_utils_common
