#pragma once
// The command line of vx_command: argument checks, the request text and its
// masked trace.

#include "values/text.h"
#include "values/text_operations.h"

namespace vx_cli {

using vx_values::text;
using vx_values::text_list;

// The option of the batch mode (batch_mode.h), only as the first argument.
inline constexpr char batch_option[] = "--batch";

inline constexpr const char* usage_text =
    "Usage: vx_command <host> '<message>' <velarion username> <velarion password> [args...]\n"
    "       vx_command --batch <host> <velarion username> <velarion password> < requests";

enum class command_kind { help, version, unknown_option, wrong_count, request, batch };

// What the argument list (without the program name) asks for: a lone "-h" or
// "--help" is help, a lone "--version" the version. Any other first argument
// that starts with "-" is an unknown option: no host starts with "-", and a
// mistyped option would shift every field, so that the password would show
// where the trace expects the user name. Otherwise three arguments or fewer
// are a wrong count. A first argument "--batch" followed by exactly three
// arguments (host, user name, password) is a batch, followed by any other
// number a wrong count.
command_kind classify(const text_list& arguments);

// The request: the message followed directly by user name, password and the
// further arguments joined by ":PWD_SEPARATE:". Needs four arguments or more.
text compose_request(const text_list& arguments);

// The request as the trace shows it. The user-name field always shows as
// "username" and the password field as "******" (an empty password too), so
// neither field hints at the other. Elsewhere every run of characters that
// belongs to an occurrence of the password becomes "******", an occurrence of
// the user name that overlaps such a run is masked with it, and every other
// occurrence of the user name becomes "username".
text masked_request(const text_list& arguments);

}  // namespace vx_cli
