#pragma once
// One request from parsing to composing: a single run takes its fields from
// the command line, a batch takes host, user name and password from its
// command line and the message and further arguments from a line of its
// standard input.

#include <string>

#include "values/text.h"
#include "values/text_operations.h"

namespace vx_cli {

struct request_fields {
  vx_values::text host;
  vx_values::text message;
  vx_values::text user;
  vx_values::text password;
  vx_values::text_list arguments;  // the further arguments, in order

  request_fields() = default;
  request_fields(const request_fields&) = default;
  request_fields(request_fields&&) = default;
  request_fields& operator=(const request_fields&) = default;
  request_fields& operator=(request_fields&&) = default;
  // Wipes the password.
  ~request_fields();
};

// The fields of the command line `arguments` (host, message, user name,
// password, further arguments); needs four arguments or more.
request_fields fields_of_command_line(const vx_values::text_list& arguments);

// The request text: the message followed directly by the user name, then the
// password and each further argument, joined by ":PWD_SEPARATE:".
vx_values::text compose_request(const request_fields& fields);
// The same in UTF-8; the text it was made from is wiped. wipe() it after use.
std::string compose_request_utf8(const request_fields& fields);

// Overwrites what the text held (a password, or a request that carries one)
// and empties it.
void wipe(vx_values::text& secret);
void wipe(std::string& secret);

}  // namespace vx_cli
