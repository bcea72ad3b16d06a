#pragma once
// The command line of vx_command: what it asks for, and the request that a
// single run's command line makes.

#include "values/text.h"
#include "values/text_operations.h"

namespace vx_cli {

using vx_values::text;
using vx_values::text_list;

// The option of the batch mode (batch/batch_mode.h), only as the first argument.
inline constexpr char batch_option[] = "--batch";

inline constexpr const char* usage_text =
    "Usage: vx_command <host> '<message>' <velarion username> <velarion password> [args...]\n"
    "       vx_command --batch <host> <velarion username> <velarion password> < requests\n"
    "A password of - is asked for at the terminal, or read from VX_COMMAND_PASSWORD_FILE or\n"
    "VX_COMMAND_PASSWORD_FD, so that it does not show in the process list.\n"
    "The whole story: man vx_command";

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

// The request text and its trace (request_fields.h, request_mask.h) for the
// command line `arguments` of a single run: host, message, user name,
// password, further arguments. Need four arguments or more.
text compose_request(const text_list& arguments);
text masked_request(const text_list& arguments);

}  // namespace vx_cli
