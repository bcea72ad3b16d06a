#pragma once
// Flushing a file to disk and removing a directory tree.

#include <string>

#include <boost/system/error_code.hpp>

namespace velarion_common {

// Opens `path` for reading and writing, fsyncs and closes it. No error on
// success; otherwise the errno of the failed open or fsync (system category).
boost::system::error_code fsync_file(const std::string& path);

// Removes `path` with everything under it when it is a directory (a link to
// a directory: the link only), logging an Info "Removing obsolete directory:
// "<path>"" first. Anything else is left alone. Errors are logged, never
// thrown.
void remove_directory(const std::string& path);

}  // namespace velarion_common
