#pragma once
// Per-task secrets and the files that keep them under var/tasks/ of the
// installation root.

#include <string>

namespace velarion_common {

// HMAC-SHA256 of first + second + third under the library's identity key,
// as 64 lower-case hexadecimal digits.
std::string task_secret(const std::string& first, const std::string& second, const std::string& third);

// The path of a task's secret file: <root>/var/tasks/<name>.
std::string secret_file_format(const std::string& name);

// write_secret and delete_secret act only on a name that is one entry of
// the tasks directory: a name that is empty, "." or "..", or holds "/" or a
// NUL byte is refused with the Warning "<signature>: refused the file name
// "<name>": not a single name inside the tasks directory", and nothing is
// written or removed.

// Writes `secret` and a line feed to the task's secret file. The directory
// is created with mode 0700 when missing; the file has mode 0600 from its
// first byte and replaces an existing file in one step (a temporary file in
// the same directory, then a rename), so no other user can ever read it and
// a reader never sees half a secret. On failure a Warning "Can't create the
// file: <path>" is logged and false returned; false for a refused name too.
bool write_secret(const std::string& secret, const std::string& name);

// Removes the task's secret file when it exists. Errors are logged as a
// Warning, never thrown.
void delete_secret(const std::string& name);

}  // namespace velarion_common
