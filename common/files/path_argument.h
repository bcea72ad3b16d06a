#pragma once
// A file name as one argument of a tool's command line.

#include <string>

namespace velarion_common {

// shell_quote(path), with "./" put in front of a relative name that begins
// with one of `option_signs`, so that the tool cannot read the name as an
// option ("-R", or "+i" for chattr). Other names, absolute ones included,
// keep their text; plain names come back unchanged.
std::string path_argument(const std::string& path, const char* option_signs = "-");

}  // namespace velarion_common
