#pragma once
// MD5 of a file's content.

#include <string>

namespace velarion_common {

// 32 lower-case hexadecimal digits of the MD5 of the file's first N bytes,
// N being its size when opened. Empty text for an empty file, and, with an
// Error logged, for:
// - anything that is not a regular file, such as a FIFO, a directory or a
//   device, answered at once ("<signature>: not a regular file: <path>");
// - a file that cannot be opened ("<signature>: can't open file: <path>");
// - a file that reads short or fails ("<signature>: read error. File: <path>");
// - a library failure ("<signature>: digest failed. File: <path>").
std::string md5sum(const std::string& path);

}  // namespace velarion_common
