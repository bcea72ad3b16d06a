#pragma once
// Tape library device tables: the MTX status of a medium changer and the
// SCSI tables of tape drives and medium changers.
// The rows that read the reply, the request or a payload (the contract is
// beside the dispatch order); the rows of fixed messages are in the order
// itself.

#include "replies/extraction.h"
#include "replies/server_reply.h"

namespace VXGUI::reply_rows {

// (slot count, import/export slot ranks as texts, all lines). Failure when the
// status is empty; payload_defect when its first line has no slot count.
ResultPair mtx_status(const reply_input& in);
// ((changer count, 8 texts per changer), (tape count, 10 texts per tape)),
// counts as unsigned integers.
ResultPair scsi_device_table(const reply_input& in);
// ((changer count, 8 texts per changer), (drive count, 10 texts per drive)),
// counts as unsigned integers; drives in the text order of their keys.
ResultPair ext_scsi_device_table(const reply_input& in);

}  // namespace VXGUI::reply_rows
