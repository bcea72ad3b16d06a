#pragma once
// Device records as a JSON document: one top-level object whose members
// "device_1", "device_2", ... hold the records' fields in the order
// scsi_path, device_type, vendor, model, lun, revision, device_path,
// sg_device_path, version. Pretty-printed by Boost.PropertyTree's writer
// (which writes "/" as "\/"). The document is always valid UTF-8: each
// text passes through valid_utf8 (utf8_text.h) on its way in.

#include <string>
#include <vector>

#include "records/vx_lsscsi.h"

namespace velarion_lsscsi {

// Writes one record into a freshly truncated file under the key device_<n>,
// where n counts the calls of this function in the process from 1 (every
// call counts). A file that cannot be opened is silently not written, and
// a failed write is not reported either.
void save_to_json(const vx_lsscsi& record, const std::string& file);

// Writes the records, numbered from 1, into a freshly truncated file; a
// file that cannot be opened is silently not written.
void save_to_json(const std::vector<vx_lsscsi>& records, const std::string& file);

// The document of save_to_json(records, file) as text.
std::string get_json(const std::vector<vx_lsscsi>& records);

}  // namespace velarion_lsscsi
