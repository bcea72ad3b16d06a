#pragma once
// Shared helpers of the reply tests: running a reply through the
// interpretation, describing the result's exact kinds and its JSON form,
// building payload trees and capturing the diagnostic messages.
//
// Built with VX_DIFFERENTIAL (the test_replies_differential program), every
// reply that goes through interpret() also goes through the Qt-based oracle,
// and any difference in the document or the messages fails the test.

#include <string>
#include <utility>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include "diagnostics/message_log.h"
#include "tests/oracle/vxm_payloads.h"
#include "replies/dispatch_order.h"
#include "replies/reply_interpretation.h"
#include "tests/oracle/payload_bodies.h"
#include "values/compact_json.h"
#include "values/value.h"

#ifdef VX_DIFFERENTIAL
#include "tests/oracle/differential.h"
#endif

namespace vx_test {

using boost::property_tree::ptree;
using vx_values::value;

// The interpretation of `reply`; `payloads` as a server sends them, the rows'
// messages to `trace`.
inline VXGUI::ResultPair interpret(const std::string& reply, const std::string& request,
                                   const vxm_payloads& payloads,
                                   const vx_diagnostics::message_route& trace = vx_diagnostics::standard_error()) {
#ifdef VX_DIFFERENTIAL
  EXPECT_EQ(vx_differential::difference(reply, request, payloads), "") << "reply: " << reply;
#endif
  return VXGUI::interpretReply(reply, request, archive_oracle::payload_bodies(payloads), trace);
}

inline VXGUI::ResultPair interpret(const std::string& reply, const std::string& request = "") {
  vxm_payloads payloads;
  return interpret(reply, request, payloads);
}

// Number of the first test of the dispatch order that matches, 0 for none.
inline int matched_test(const std::string& reply, const std::string& request = "") {
  const VXGUI::dispatch_match match = VXGUI::first_match(reply, vx_values::from_utf8(reply), request);
  return match.test == nullptr ? 0 : match.test->number;
}

// The payload as the result document prints it (compact JSON).
inline std::string json_of(const value& payload) { return vx_values::compact_json(payload); }

// The text of a JSON string, as UTF-8.
inline std::string text_of_json(const std::string& json) {
  return std::string(boost::json::parse(json).as_string());
}

// A text payload as UTF-8.
inline std::string utf8_of(const value& payload) { return vx_values::to_utf8(payload.as_text()); }

// The exact kinds of a payload, nested: "text", "texts" (a list of texts),
// "list(...)" (a list of values), "map{key:...}", "int", "uint", "bytes",
// "null", "written" (written from a payload when the document is). JSON
// alone cannot tell a list of texts from a list of values holding texts.
inline std::string shape_of(const value& v) {
  switch (v.type()) {
    case value::kind::text: return "text";
    case value::kind::texts: return "texts";
    case value::kind::integer: return "int";
    case value::kind::count: return "uint";
    case value::kind::bytes: return "bytes";
    case value::kind::null: return "null";
    case value::kind::written: return "written";
    case value::kind::boolean: return "bool";
    case value::kind::number: return "double";
    case value::kind::list: {
      std::string out = "list(";
      const vx_values::value_list& list = v.as_list();
      for (std::size_t i = 0; i < list.size(); ++i) out += (i ? "," : "") + shape_of(list[i]);
      return out + ")";
    }
    case value::kind::map: {
      std::string out = "map{";
      bool first = true;
      for (const auto& [key, element] : v.as_map()) {
        out += (first ? "" : ",") + vx_values::to_utf8(key) + ":" + shape_of(element);
        first = false;
      }
      return out + "}";
    }
  }
  return "?";
}

// The texts of a list-of-texts payload as UTF-8.
inline std::vector<std::string> utf8_texts(const value& v) {
  std::vector<std::string> out;
  for (const vx_values::text& t : v.as_texts()) out.push_back(vx_values::to_utf8(t));
  return out;
}

// A tree node whose children are leaves `key` = `value`, in the given order.
inline ptree leaves(const std::vector<std::pair<std::string, std::string>>& values) {
  ptree node;
  for (const auto& [key, leaf] : values) node.push_back({key, ptree(leaf)});
  return node;
}

// Collects the diagnostic messages written to its route.
class captured_log {
 public:
  struct line {
    vx_diagnostics::message_type type;
    std::string text;  // without its line end
  };

  captured_log()
      : route_([this](vx_diagnostics::message_type type, std::string_view text) {
          text.remove_suffix(text.empty() ? 0 : 1);
          lines_.push_back({type, std::string(text)});
        }) {}
  captured_log(const captured_log&) = delete;
  captured_log& operator=(const captured_log&) = delete;

  const vx_diagnostics::message_route& route() const { return route_; }
  const std::vector<line>& lines() const { return lines_; }

 private:
  std::vector<line> lines_;
  vx_diagnostics::message_route route_;
};

}  // namespace vx_test
