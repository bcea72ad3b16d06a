#pragma once
// The command line of vx_command: argument checks, the request text and its
// masked trace.

#include <QString>
#include <QStringList>

namespace vx_cli {

inline constexpr const char* usage_text =
    "Usage: vx_command <host> '<message>' <velarion username> <velarion password> [args...]";

enum class command_kind { help, wrong_count, request };

// What the argument list (without the program name) asks for: a lone "-h" or
// "--help" is help, three arguments or fewer are a wrong count.
command_kind classify(const QStringList& arguments);

// The request: the message followed directly by user name, password and the
// further arguments joined by ":PWD_SEPARATE:". Needs four arguments or more.
QString compose_request(const QStringList& arguments);

// The request as the trace shows it: every occurrence of the user name becomes
// "username" and every run of characters that belongs to the password field
// or to an occurrence of the password becomes "******" (an empty password
// field too). Password characters are marked before any user name is
// replaced, so no part of the password survives in the trace even when the
// password and the user name contain or overlap each other.
QString masked_request(const QStringList& arguments);

}  // namespace vx_cli
