#pragma once
// Storage pool, block device and cloud replies.
// The rows that read the reply, the request or a payload (the contract is
// beside the dispatch order); the rows of fixed messages are in the order
// itself.

#include "replies/extraction.h"
#include "replies/server_reply.h"

namespace VXGUI::reply_rows {

// Flat list of values: name, value, name, value...
ResultPair cloud_info(const reply_input& in);
// List of values, one text per bucket.
ResultPair cloud_bucket_list(const reply_input& in);
ResultPair block_device_size_increased(const reply_input& in);
ResultPair filesystem_on_block_device(const reply_input& in);
ResultPair block_device_in_pool(const reply_input& in);
ResultPair unable_to_increase_block_device(const reply_input& in);
ResultPair wrong_pool_id(const reply_input& in);

}  // namespace VXGUI::reply_rows
