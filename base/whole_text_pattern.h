#pragma once
// A regular expression (ECMAScript syntax) that must match a whole text.
//
// The engine keeps its backtracking state on the heap, so a long text cannot
// overflow the stack of any thread, and it bounds the work and memory of one
// match: when it gives up, the text is refused. Never logs.

#include <memory>
#include <string_view>

namespace velarion_common {

class WholeTextPattern {
 public:
  // Throws std::runtime_error (boost::regex_error) when `expression` is not
  // a valid expression; the library's patterns are fixed, so this is a
  // programming error found by the tests.
  explicit WholeTextPattern(const char* expression);
  ~WholeTextPattern();
  WholeTextPattern(const WholeTextPattern&) = delete;
  WholeTextPattern& operator=(const WholeTextPattern&) = delete;

  // Whether the expression matches all of `text`. False as well when the
  // engine gives up (too much backtracking memory or work). Never throws;
  // safe to call from several threads at once.
  bool matches(std::string_view text) const noexcept;

 private:
  struct Compiled;
  std::unique_ptr<const Compiled> compiled_;
};

}  // namespace velarion_common
