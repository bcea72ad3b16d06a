#pragma once
// Writing documents and traces to standard output and error: whole buffers,
// failures reported rather than fatal (a closed pipe included), and, for a
// batch, a way out of a write that nobody takes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "replies/server_reply.h"

namespace vx_cli {

struct write_outcome {
  enum class status {
    written,    // every byte
    failed,     // `error` holds errno; part may have been written
    abandoned,  // `stop_fd` became readable while `fd` took nothing
  };
  status what = status::written;
  int error = 0;
};

// Writes all of `bytes` to `fd`. Without a `stop_fd` (-1) it waits as long
// as `fd` takes nothing. With one, a write that `fd` takes at once is always
// made, but while `fd` takes nothing a readable `stop_fd` (which is not read)
// ends the wait: what was written stays, the rest is abandoned.
write_outcome write_all(int fd, std::string_view bytes, int stop_fd = -1);

// The line that tells the caller, who sees no document, that it was lost:
// of which input line (`line`, for a batch), why (`error`, errno; 0 when
// nothing failed but the document was dropped after an earlier one failed)
// and whether the server got the request all the same. With its line end.
std::string lost_document_message(std::optional<std::uint64_t> line, int error, bool request_sent);

// Writes the document of `result` and its line end to `fd` as write_all()
// writes bytes, as the document is made: a payload's list goes out in pieces
// from the payload's bytes and is never held whole. After a failed or
// abandoned piece nothing more is written.
write_outcome write_document(int fd, const VXGUI::ResultPair& result, int stop_fd = -1);

// Writes the document and its line end on standard output. When that fails,
// says so on standard error and returns false.
bool print_document(const std::string& document, bool request_sent);
bool print_document(const VXGUI::ResultPair& result, bool request_sent);

}  // namespace vx_cli
