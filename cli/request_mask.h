#pragma once
// The request as its trace shows it, with the user name and the password
// masked.

#include "cli/request_fields.h"
#include "values/text.h"

namespace vx_cli {

// The user-name field always shows as "username" and the password field as
// "******" (an empty password too), so neither field hints at the other.
// Elsewhere every run of characters that belongs to an occurrence of the
// password becomes "******", an occurrence of the user name that overlaps
// such a run is masked with it, and every other occurrence of the user name
// becomes "username". Time and memory are linear in the request's length,
// whatever the fields hold.
vx_values::text masked_request(const request_fields& fields);

}  // namespace vx_cli
