#pragma once
// Tape library device tables: the MTX status of a medium changer and the
// SCSI tables of tape drives and medium changers.
//
// Row builders: each turns the input of a reply that its keyword test matched
// into the result pair. Rows that read a payload consume it. They throw only
// payload_defect, for a payload that lacks what they read.

#include "tests/oracle/extraction.h"
#include "tests/oracle/server_reply.h"

namespace qt_oracle::reply_rows {

// (slot count, import/export slot ranks as texts, all lines). Failure when the
// status is empty; payload_defect when its first line has no slot count.
ResultPair mtx_status(const reply_input& in);
// ((changer count, 8 texts per changer), (tape count, 10 texts per tape)),
// counts as unsigned integers.
ResultPair scsi_device_table(const reply_input& in);
// ((changer count, 8 texts per changer), (drive count, 10 texts per drive)),
// counts as unsigned integers; drives in the text order of their keys.
ResultPair ext_scsi_device_table(const reply_input& in);

}  // namespace qt_oracle::reply_rows
