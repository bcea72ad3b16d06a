#pragma once
// MD5 of a file's content.

#include <string>

namespace velarion_common {

// 32 lower-case hexadecimal digits of the MD5 of the file's first N bytes,
// N being its size when opened. Empty text for an empty file (or one whose
// size is 0, such as a pipe), and, with an Error logged, for a file that
// cannot be opened ("<signature>: can't open file: <path>"), that reads
// short or fails ("<signature>: read error. File: <path>"), or whose digest
// the library failed to compute ("<signature>: digest failed. File: <path>").
std::string md5sum(const std::string& path);

}  // namespace velarion_common
