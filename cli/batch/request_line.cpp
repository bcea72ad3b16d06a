/*
 * Turns one batch input line into a request using Boost.JSON's streaming parser with a handler
 * that builds no document. The handler gathers string and integer tokens as text, and it refuses
 * anything else at its first token by setting a fault and a syntax error, which stops the parser.
 * parse_request_line() then checks that the whole line was taken, picks the failure text from the
 * fault, and converts the fields from UTF-8.
 */
#include "cli/batch/request_line.h"

#include <string>
#include <vector>

#include <boost/json/basic_parser_impl.hpp>

#include "values/message_text.h"
#include "values/number_text.h"

namespace vx_cli {

namespace {

using vx_values::text;
using vx_values::tr;
namespace json = boost::json;

text line_failure(std::uint64_t number, const text& why) {
  return vx_values::args(tr("line %1: %2"), {vx_values::decimal(static_cast<unsigned long long>(number)), why});
}

// Only space, tab, CR and LF count; an empty line is blank too, since find_first_not_of then
// returns npos.
bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The fields of one line as the parser meets them: no document is built, so
// a number keeps its text as written and anything but one flat array is
// refused at its first token.
class fields_handler {
 public:
  enum class fault { none, not_request, nul };

  static constexpr std::size_t max_object_size = std::size_t(-1);
  static constexpr std::size_t max_array_size = std::size_t(-1);
  static constexpr std::size_t max_key_size = std::size_t(-1);
  static constexpr std::size_t max_string_size = std::size_t(-1);

  bool on_document_begin(json::error_code&) { return true; }
  bool on_document_end(json::error_code&) { return true; }
  // A second '[' is a nested array and is refused; the first sets in_array_, and that assignment
  // yields true.
  bool on_array_begin(json::error_code& ec) { return in_array_ ? refuse(ec) : (in_array_ = true); }
  // An empty array has no message and is refused.
  bool on_array_end(std::size_t, json::error_code& ec) { return fields_.empty() ? refuse(ec) : true; }
  bool on_object_begin(json::error_code& ec) { return refuse(ec); }
  bool on_object_end(std::size_t, json::error_code& ec) { return refuse(ec); }
  bool on_string_part(json::string_view s, std::size_t, json::error_code& ec) { return take_part(s, ec); }
  bool on_string(json::string_view s, std::size_t, json::error_code& ec) {
    if (!take_part(s, ec)) return false;
    // Checked on the whole string after its last part is appended, since the NUL may have come in
    // any part.
    if (piece_.find('\0') != std::string::npos) {
      fault_ = fault::nul;
      ec = json::error::syntax;
      return false;
    }
    return take_field();
  }
  bool on_key_part(json::string_view, std::size_t, json::error_code& ec) { return refuse(ec); }
  bool on_key(json::string_view, std::size_t, json::error_code& ec) { return refuse(ec); }
  bool on_number_part(json::string_view s, json::error_code& ec) { return take_number_part(s, ec); }
  bool on_int64(std::int64_t, json::string_view s, json::error_code& ec) { return take_number(s, ec); }
  bool on_uint64(std::uint64_t, json::string_view s, json::error_code& ec) { return take_number(s, ec); }
  // Integers beyond 64 bits come as doubles, still as written.
  bool on_double(double, json::string_view s, json::error_code& ec) { return take_number(s, ec); }
  bool on_bool(bool, json::error_code& ec) { return refuse(ec); }
  bool on_null(json::error_code& ec) { return refuse(ec); }
  bool on_comment_part(json::string_view, json::error_code& ec) { return refuse(ec); }
  bool on_comment(json::string_view, json::error_code& ec) { return refuse(ec); }

  fault what_failed() const { return fault_; }
  std::vector<std::string>& fields() { return fields_; }

 private:
  bool refuse(json::error_code& ec) {
    fault_ = fault::not_request;
    ec = json::error::syntax;
    return false;
  }
  bool take_part(json::string_view s, json::error_code& ec) {
    if (!in_array_) return refuse(ec);
    piece_.append(s.data(), s.size());
    return true;
  }
  bool take_field() {
    fields_.push_back(std::move(piece_));
    piece_.clear();
    return true;
  }
  // The message is a string; an argument may be an integer, but no other
  // number (a fraction or an exponent would be sent in a form nobody wrote).
  bool take_number_part(json::string_view s, json::error_code& ec) {
    // A number before any field would be the message, which must be a string: [17] is refused,
    // while ["KILL TASK:", 17] keeps "17".
    if (fields_.empty()) return refuse(ec);
    return take_part(s, ec);
  }
  bool take_number(json::string_view s, json::error_code& ec) {
    if (!take_number_part(s, ec)) return false;
    // Tested on the whole number text: 17 and -17 pass, and 1.5 or 1e3 are refused. An integer too
    // large for 64 bits arrives through on_double and still passes, having no '.', 'e' or 'E'.
    if (piece_.find_first_of(".eE") != std::string::npos) return refuse(ec);
    return take_field();
  }

  bool in_array_ = false;
  fault fault_ = fault::none;
  std::string piece_;
  std::vector<std::string> fields_;
};

}  // namespace

request_line parse_request_line(std::string_view line, std::uint64_t number) {
  request_line result;
  if (is_blank(line)) {
    result.blank = true;
    return result;
  }
  json::basic_parser<fields_handler> parser{json::parse_options{}};
  json::error_code error;
  // With more set to false the line is the whole input; a handler refusal sets error and stops the
  // parse early.
  const std::size_t used = parser.write_some(false, line.data(), line.size(), error);
  if (error || used != line.size() || !parser.done()) {
    // Only a NUL fault gets its own text; every other failure, the parser's own syntax errors
    // included, reads as not an array of strings.
    result.failure = line_failure(number, parser.handler().what_failed() == fields_handler::fault::nul
                                              ? tr("a string holds a NUL character")
                                              : tr("not a JSON array of strings with the message first"));
    return result;
  }
  std::vector<std::string>& fields = parser.handler().fields();
  request_fields request;
  // fields is never empty here: an empty array is refused, and a top-level string or number is
  // refused before it becomes a field.
  request.message = vx_values::from_utf8(fields.front());
  for (auto field = fields.begin() + 1; field != fields.end(); ++field) {
    request.arguments.push_back(vx_values::from_utf8(*field));
  }
  result.request = std::move(request);
  return result;
}

text overlong_line_failure(std::uint64_t number) {
  // The limit is printed in decimal, as 1048576.
  return line_failure(number, vx_values::arg(tr("longer than %1 bytes"),
                                             vx_values::decimal(static_cast<unsigned long long>(request_line_max_bytes))));
}

}  // namespace vx_cli
