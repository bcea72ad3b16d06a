#include "records/payload_body.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace vx_wire {

namespace {

constexpr std::size_t page_bytes = 4096;
constexpr std::size_t first_capacity = 64 * 1024;

std::size_t whole_pages(std::size_t n) { return (n + page_bytes - 1) / page_bytes * page_bytes; }

}  // namespace

payload_body::~payload_body() {
  if (data_ != nullptr) ::munmap(data_, capacity_);
}

char* payload_body::room(std::size_t n) {
  if (capacity_ - size_ < n) {
    if (n > static_cast<std::size_t>(-1) / 4 - size_) throw std::bad_alloc();
    const std::size_t wanted = whole_pages(std::max({size_ + n, 2 * capacity_, first_capacity}));
    void* grown = data_ == nullptr
                      ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                      : ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = wanted;
    // Large pages where the system offers them: a page fault costs far more
    // than the bytes it brings.
    (void)::madvise(data_, capacity_, MADV_HUGEPAGE);
  }
  // The pages about to be written, brought in by one call rather than a
  // fault each; where the system cannot, the faults bring them.
  const std::size_t end = whole_pages(size_ + n);
  if (end > populated_) {
    (void)::madvise(data_ + populated_, end - populated_, MADV_POPULATE_WRITE);
    populated_ = end;
  }
  return data_ + size_;
}

void payload_body::append(std::string_view bytes) {
  if (bytes.empty()) return;
  std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
  appended(bytes.size());
}

void received_payloads::keep(std::shared_ptr<const payload_body> body) {
  const std::size_t at = static_cast<std::size_t>(body->member());
  bodies_[at] = std::move(body);
}

}  // namespace vx_wire
