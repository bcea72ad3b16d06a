#include "cli/request_line.h"

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "values/message_text.h"
#include "values/number_text.h"

namespace vx_cli {

namespace {

using vx_values::text;
using vx_values::tr;

text line_failure(std::uint64_t number, const text& why) {
  return vx_values::args(tr("line %1: %2"), {vx_values::decimal(static_cast<unsigned long long>(number)), why});
}

bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace

request_line parse_request_line(std::string_view line, std::uint64_t number) {
  request_line result;
  if (is_blank(line)) {
    result.blank = true;
    return result;
  }
  boost::system::error_code error;
  const boost::json::value value = boost::json::parse(line, error);
  const boost::json::array* array = error ? nullptr : value.if_array();
  if (array == nullptr || array->empty()) {
    result.failure = line_failure(number, tr("not a JSON array of strings with the message first"));
    return result;
  }
  vx_values::text_list fields;
  for (const boost::json::value& element : *array) {
    const boost::json::string* field = element.if_string();
    if (field == nullptr) {
      result.failure = line_failure(number, tr("not a JSON array of strings with the message first"));
      return result;
    }
    if (field->find('\0') != boost::json::string::npos) {
      result.failure = line_failure(number, tr("a string holds a NUL character"));
      return result;
    }
    fields.push_back(vx_values::from_utf8(std::string_view(field->data(), field->size())));
  }
  result.fields = std::move(fields);
  return result;
}

text overlong_line_failure(std::uint64_t number) {
  return line_failure(number, vx_values::arg(tr("longer than %1 bytes"),
                                             vx_values::decimal(static_cast<unsigned long long>(request_line_max_bytes))));
}

}  // namespace vx_cli
