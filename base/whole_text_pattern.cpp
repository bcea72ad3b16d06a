#include "base/whole_text_pattern.h"

#include <boost/regex.hpp>

namespace velarion_common {

struct WholeTextPattern::Compiled {
  // no_mod_m: ^ and $ stand for the ends of the text only, as in ECMAScript.
  explicit Compiled(const char* expression)
      : regex(expression, boost::regex_constants::ECMAScript | boost::regex_constants::no_mod_m) {}
  boost::regex regex;
};

WholeTextPattern::WholeTextPattern(const char* expression) : compiled_(std::make_unique<const Compiled>(expression)) {}

WholeTextPattern::~WholeTextPattern() = default;

bool WholeTextPattern::matches(std::string_view text) const noexcept {
  try {
    return boost::regex_match(text.data(), text.data() + text.size(), compiled_->regex);
  } catch (...) {
    // The engine's limits (backtracking memory, work) end in an exception;
    // a match it cannot decide is a refusal.
    return false;
  }
}

}  // namespace velarion_common
