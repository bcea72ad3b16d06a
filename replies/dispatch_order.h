#pragma once
// The dispatch order: the ordered list of reply tests, each with the row that
// builds the result pair. The first test that matches wins, so a contains
// test answers every later reply that holds its keyword.

#include <array>
#include <cstddef>
#include <string>

#include "replies/extraction.h"
#include "replies/server_reply.h"

namespace VXGUI {

using row_builder = ResultPair (*)(const reply_input&);

enum class test_kind {
  starts_with,            // the decoded reply starts with `keyword`, or with `other` when set
  contains,               // the reply holds `keyword` anywhere
  contains_with_request,  // the reply holds `keyword` and the request holds `other`
};

struct dispatch_test {
  int number;  // position in the order, from 1
  test_kind kind;
  const char* keyword;
  const char* other;  // nullptr when the kind uses no second keyword
  row_builder build;
};

inline constexpr std::size_t dispatch_test_count = 132;

const std::array<dispatch_test, dispatch_test_count>& dispatch_order();

struct dispatch_match {
  const dispatch_test* test;  // nullptr when no test matches
  int keyword_length;         // units of the keyword that matched
};

// The first test of the order that matches. `whole` is `reply` decoded.
dispatch_match first_match(const std::string& reply, const text& whole, const std::string& request);

}  // namespace VXGUI
