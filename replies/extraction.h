#pragma once
// What a reply row reads, and the ways rows cut values out of a reply.
//
// All texts are decoded from UTF-8; invalid sequences become replacement
// characters rather than errors. Positions and lengths count UTF-16 units.

#include <string>
#include <vector>

#include "diagnostics/message_log.h"
#include "records/payload_body.h"
#include "records/payload_members.h"
#include "records/wire_texts.h"
#include "replies/payload_document.h"
#include "values/message_text.h"
#include "values/number_text.h"
#include "values/text.h"
#include "values/text_operations.h"
#include "values/value.h"

namespace VXGUI {

// What the rows are made of.
using vx_values::arg;
using vx_values::args;
using vx_values::byte_string;
using vx_values::text;
using vx_values::text_list;
using vx_values::tr;
using vx_values::value;
using vx_values::value_list;
using vx_values::value_map;

// Separators inside replies: items of a list, and sub-items of one item.
using vx_wire::item_separator;
using vx_wire::list_separator;

// Everything one row may read. References only: the caller owns the reply,
// the request and the payloads for the duration of the row; a row's result
// keeps what it needs of a payload.
struct reply_input {
  const std::string& reply;    // reply bytes as received
  const text& whole;           // the whole reply, decoded
  const std::string& request;  // the request as sent (user name, password included)
  const vx_wire::received_payloads& payloads;
  int keyword_length;          // units of the keyword that matched
  const vx_diagnostics::message_route& trace;  // where the row's messages go

  // The payload of `member`, empty when it received none.
  payload_bytes payload(vx_wire::payload_member member) const { return payload_bytes(payloads, member); }

  // The reply after the matched keyword; a blank after the keyword stays.
  text rest() const { return vx_values::mid(whole, static_cast<std::size_t>(keyword_length)); }
  // Between the first and the second ':' of the reply; everything after the
  // first ':' when there is no second one; empty when there is no ':'.
  text field() const { return vx_values::section(whole, u":", 1, 1); }
};

text decode(const std::string& bytes);

// An ASCII constant (a keyword, a separator) as text.
text ascii(const char* constant);

// Cut at every `separator`, case-sensitively, keeping empty parts.
text_list split_keeping_empty(vx_values::text_view whole, vx_values::text_view separator);

// Where the terminal colour sequence (escape, '[', digits and ';', 'm')
// that starts at byte `at` of `utf8` ends; npos when none starts there. The
// bytes are read as the text they decode to, and digits are those of any
// script of the Basic Multilingual Plane, as the console's pattern read them.
std::size_t colour_sequence_end(std::string_view utf8, std::size_t at);

}  // namespace VXGUI
