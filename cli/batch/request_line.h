#pragma once
// One line of a batch's standard input: a JSON array, the message first and
// then its further arguments, such as ["KILL TASK:", "17"] or
// ["KILL TASK:", 17].

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/request_fields.h"
#include "values/text.h"

namespace vx_cli {

// Longer lines are refused (and skipped to their end) rather than held in
// memory: a request is far shorter, and a stream without line ends must not
// grow the program without bound.
inline constexpr std::size_t request_line_max_bytes = 1024 * 1024;

struct request_line {
  bool blank = false;                     // only white space: no request
  std::optional<request_fields> request;  // its message and further arguments
  vx_values::text failure;                // why the line is no request
};

// Reads line `number` (counted from 1, blank lines included) without its
// line end. The message is a string; each further argument a string or an
// integer (digits with an optional minus sign), which is sent as its digits
// exactly as written. A line that is not blank and not such an array, or
// whose strings hold a NUL character (no command line can), is a failure
// that names the line.
request_line parse_request_line(std::string_view line, std::uint64_t number);

// The failure of line `number`, longer than request_line_max_bytes.
vx_values::text overlong_line_failure(std::uint64_t number);

}  // namespace vx_cli
