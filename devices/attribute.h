#pragma once
// One-line sysfs attributes.

namespace velarion_lsscsi {

// Reads the first line of dir_name + "/" + base_name into value (len bytes),
// without its line feed. False, with value untouched, when the file cannot
// be opened or is not a regular file (a FIFO, a device, a directory or a
// symbolic link: never opened for reading, so never waited on); true
// otherwise, with value empty when nothing could be read or the line does
// not fit in len - 1 characters. Reads at most len bytes. Never throws.
bool get_value(const char* dir_name, const char* base_name, char* value, int len);

}  // namespace velarion_lsscsi
