#pragma once
// The one place that knows where the scanner looks: the sysfs root ("/sys")
// and the device directory ("/dev"). Every path of the scanner is built
// below these two, so tests and administrators can point it at a copied or
// synthetic tree.
//
// The scan changes the working directory while it runs, so the sysfs root
// is kept as an absolute path. The device directory is kept as given for the
// node paths that the records report (dir + "/" + name) and is read through
// its absolute form. Not thread-safe, like the rest of the scanner.

#include <string>

namespace velarion_lsscsi {

// Replaces the roots; an empty text restores the default of that root.
// A relative directory is taken against the current working directory.
void set_scan_roots(const std::string& sysfs, const std::string& dev);

// The sysfs root, absolute, without a trailing slash ("/sys" by default).
const std::string& sysfs_root();
// The device directory as given ("/dev" by default), for reported paths.
const std::string& dev_root();
// The device directory, absolute, for reading it.
const std::string& dev_root_absolute();

}  // namespace velarion_lsscsi
