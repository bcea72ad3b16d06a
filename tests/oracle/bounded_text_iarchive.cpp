/*
 * A Boost text input archive that reads a payload from a fixed byte span. Before anything is
 * allocated, it checks each declared string length and collection count against the bytes still
 * left. It rejects anything after the archive except whitespace, and tree_level caps how deeply
 * property trees may nest. Each failure throws payload_decoding_error with a message giving the
 * numbers involved.
 */
#include "tests/oracle/bounded_text_iarchive.h"

#include <string>
#include <string_view>

// The archive's own instantiation of Boost's text-archive templates, as
// Boost's derived-archive examples do it; text_iarchive's lives in the library.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>

namespace boost {
namespace archive {
template class detail::archive_serializer_map<archive_oracle::bounded_text_iarchive>;
template class basic_text_iarchive<archive_oracle::bounded_text_iarchive>;
template class text_iarchive_impl<archive_oracle::bounded_text_iarchive>;
}  // namespace archive
}  // namespace boost

namespace archive_oracle {

namespace {

// Forms the tail of the length and count messages, e.g. "the 10 bytes left in the payload".
std::string bytes_left_text(std::size_t left) {
  return "the " + std::to_string(left) + " bytes left in the payload";
}

}  // namespace

// stream belongs to the span_istream base and is handed to text_iarchive_impl with flags 0, so the
// archive header is not skipped. init() then reads that header from the payload.
bounded_text_iarchive::bounded_text_iarchive(const char* data, std::size_t size)
    : detail::span_istream(data, size),
      boost::archive::text_iarchive_impl<bounded_text_iarchive>(stream, 0) {
  init();
}

bounded_text_iarchive::~bounded_text_iarchive() = default;

void bounded_text_iarchive::load(std::string& s) {
  std::size_t size = 0;
  basic_text_iprimitive<std::istream>::load(size);
  // The single character between the length and the string's bytes is consumed before the bytes
  // are taken.
  stream.get();  // the separator, as Boost reads it
  // Example: a declared length of 50 with 10 bytes left throws "string length 50 exceeds the 10
  // bytes left in the payload" without allocating.
  if (size > buffer.remaining()) {
    throw payload_decoding_error("string length " + std::to_string(size) + " exceeds " +
                                 bytes_left_text(buffer.remaining()));
  }
  s.assign(buffer.take(size), size);
}

void bounded_text_iarchive::load(boost::serialization::collection_size_type& count) {
  std::size_t n = 0;
  basic_text_iprimitive<std::istream>::load(n);
  // Every element takes at least one byte of the body.
  if (n > buffer.remaining()) {
    throw payload_decoding_error("element count " + std::to_string(n) + " exceeds " +
                                 bytes_left_text(buffer.remaining()));
  }
  count = boost::serialization::collection_size_type(n);
}

void bounded_text_iarchive::expect_end() {
  while (buffer.remaining() > 0) {
    const char c = *buffer.take(1);
    // The payload may end only in whitespace. consumed() has already moved past the offending
    // byte, so minus 1 gives that byte's zero-based offset.
    if (std::string_view(" \t\n\v\f\r").find(c) == std::string_view::npos) {
      throw payload_decoding_error("unexpected data after the archive at byte " +
                                   std::to_string(buffer.consumed() - 1) + " of the payload");
    }
  }
}

bounded_text_iarchive::tree_level::tree_level(bounded_text_iarchive& ar) : ar_(ar) {
  // The check comes before the increment, so tree_depth_ never exceeds max_tree_depth; the level
  // that would pass it throws instead.
  if (ar_.tree_depth_ >= max_tree_depth) {
    throw payload_decoding_error("property tree nested deeper than " +
                                 std::to_string(max_tree_depth) + " levels");
  }
  ++ar_.tree_depth_;
}

}  // namespace archive_oracle
