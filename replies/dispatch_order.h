#pragma once
// The dispatch order: the ordered list of reply tests, each with the row that
// builds the result pair. The first test that matches wins, so a contains
// test answers every later reply that holds its keyword.
//
// A row turns the input of a reply that its test matched into the result
// pair. It has no effect but the diagnostic message log; it reads a payload
// in place and never changes it, and a result written from a payload keeps
// the payload's bytes. It throws only payload_defect, for a payload that
// lacks what it reads. Most rows read nothing of the reply: their outcome and
// message are data of the order (`fixed`); the others are functions of
// reply_rows, one file per family.

#include <array>
#include <cstddef>
#include <string>

#include "replies/extraction.h"
#include "replies/server_reply.h"

namespace VXGUI {

using row_builder = ResultPair (*)(const reply_input&);

// What a matched test yields: the pair its function builds, or a fixed
// outcome and message (translated, "%1" filled with `argument` when set).
class reply_row {
 public:
  constexpr reply_row(row_builder build) : build_(build) {}
  constexpr reply_row(ServerReply outcome, const char* message, const char16_t* argument)
      : outcome_(outcome), message_(message), argument_(argument) {}

  ResultPair operator()(const reply_input& in) const;

 private:
  row_builder build_ = nullptr;
  ServerReply outcome_ = Failure;
  const char* message_ = nullptr;
  const char16_t* argument_ = nullptr;
};

// A row of a fixed outcome and message.
constexpr reply_row fixed(ServerReply outcome, const char* message, const char16_t* argument = nullptr) {
  return reply_row(outcome, message, argument);
}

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
  reply_row build;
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
