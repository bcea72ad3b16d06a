#pragma once
// Storage pool, block device and cloud replies.
//
// Row builders: each turns the input of a reply that its keyword test matched
// into the result pair. Rows that read a payload consume it. They throw only
// payload_defect, for a payload that lacks what they read.

#include "tests/oracle/extraction.h"
#include "tests/oracle/server_reply.h"

namespace qt_oracle::reply_rows {

// Flat list of values: name, value, name, value...
ResultPair cloud_info(const reply_input& in);
// List of values, one text per bucket.
ResultPair cloud_bucket_list(const reply_input& in);
ResultPair block_device_storage_added(const reply_input& in);
ResultPair path_added_in_pool(const reply_input& in);
ResultPair block_device_deleted(const reply_input& in);
ResultPair block_device_size_increased(const reply_input& in);
ResultPair relative_path_refused(const reply_input& in);
ResultPair path_uuid_in_use(const reply_input& in);
ResultPair filesystem_on_block_device(const reply_input& in);
ResultPair block_device_signature_exists(const reply_input& in);
ResultPair block_device_in_pool(const reply_input& in);
ResultPair unable_to_increase_block_device(const reply_input& in);
ResultPair block_device_cleaning_killed(const reply_input& in);
ResultPair unable_to_kill_block_device_cleaning(const reply_input& in);
ResultPair wrong_block_device(const reply_input& in);
ResultPair path_exists_in_pool(const reply_input& in);
ResultPair path_doesnt_exist(const reply_input& in);
ResultPair path_not_a_directory(const reply_input& in);
ResultPair root_path_refused(const reply_input& in);
ResultPair unable_to_delete_block_device(const reply_input& in);
ResultPair cloud_unreachable(const reply_input& in);
ResultPair wrong_pool_id(const reply_input& in);
ResultPair dynamic_pool_blocked(const reply_input& in);
ResultPair dynamic_pool_unavailable(const reply_input& in);

}  // namespace qt_oracle::reply_rows
