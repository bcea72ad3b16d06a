#pragma once
// Catalogue, module and restore replies: the plain acknowledgement, the
// catalogue, module lists, file listings, granular restore, entity
// descriptions and the choice of a client for a custom restore.
// The rows that read the reply, the request or a payload (the contract is
// beside the dispatch order); the rows of fixed messages are in the order
// itself.

#include "replies/extraction.h"
#include "replies/server_reply.h"

namespace VXGUI::reply_rows {

ResultPair ok(const reply_input& in);
// The paths after the first record, as a list of texts.
ResultPair catalogue(const reply_input& in);
ResultPair crypto_algorithms(const reply_input& in);
ResultPair header_labels(const reply_input& in);
ResultPair resource_list(const reply_input& in);
ResultPair restore_parameters(const reply_input& in);
ResultPair backup_resources(const reply_input& in);
// All parameter texts concatenated, as bytes.
ResultPair backup_parameters(const reply_input& in);
// (file count as unsigned integer, 6 texts per file). payload_defect when the
// tree lacks "Files" or a file lacks a column.
ResultPair file_listing(const reply_input& in);
// A list of maps, one per file. payload_defect when a file lacks a key.
ResultPair granular_restore_files(const reply_input& in);
// The tree as indented JSON text; empty for an empty tree.
ResultPair entities_description(const reply_input& in);
ResultPair module_lacks_archiving(const reply_input& in);
// The client id as an integer, 0 when the reply holds no number.
ResultPair custom_restore_client(const reply_input& in);
ResultPair record_unknown(const reply_input& in);
ResultPair no_entities_description(const reply_input& in);

}  // namespace VXGUI::reply_rows
