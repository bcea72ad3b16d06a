#pragma once
// The bytes of one received payload, kept whole for the payload's readers,
// and the payloads of one exchange by member.
//
// A body grows as its bytes arrive, by remapping its pages rather than
// copying them, so that receiving a payload needs about its own size in
// memory at any moment, however it grows; the pages it has reserved but not
// yet filled take address space, not memory.

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

#include "records/payload_members.h"

namespace vx_wire {

class payload_body {
 public:
  explicit payload_body(payload_member member) : member_(member) {}
  ~payload_body();
  payload_body(const payload_body&) = delete;
  payload_body& operator=(const payload_body&) = delete;

  payload_member member() const { return member_; }
  std::string_view bytes() const { return {data_, size_}; }
  std::size_t size() const { return size_; }

  // Room for at least `n` more bytes after what was appended so far; throws
  // std::bad_alloc when there is none. What the caller writes there counts
  // once appended() is told.
  char* room(std::size_t n);
  void appended(std::size_t n) { size_ += n; }
  // Appends `bytes` (growing as room() does).
  void append(std::string_view bytes);

 private:
  payload_member member_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t populated_ = 0;  // the pages below are brought in
};

// What one exchange received: at most one body per member.
class received_payloads {
 public:
  void keep(std::shared_ptr<const payload_body> body);
  // The body that `member` received; null when it received none.
  const std::shared_ptr<const payload_body>& of(payload_member member) const {
    return bodies_[static_cast<std::size_t>(member)];
  }

 private:
  std::array<std::shared_ptr<const payload_body>, payload_member_count> bodies_;
};

}  // namespace vx_wire
