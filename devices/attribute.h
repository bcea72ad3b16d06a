#pragma once
// One-line sysfs attributes.

namespace velarion_lsscsi {

// Reads the first line of dir_name + "/" + base_name into value (len bytes),
// without its line feed. False, with value untouched, when the file cannot
// be opened; true otherwise, with value empty when nothing could be read or
// the line does not fit in len - 1 characters. Never throws.
bool get_value(const char* dir_name, const char* base_name, char* value, int len);

}  // namespace velarion_lsscsi
