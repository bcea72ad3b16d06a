#pragma once
// Reads the Boost text archive of one payload in place: the archive header,
// collection counts, texts and the class information of the record types,
// accepting exactly what Boost's text_iarchive accepts for the payload types
// (numbers as std::istream reads them, the class information of a type the
// first time it occurs, an object id before each object of a type the
// archive tracks) and refusing, before anything is read on, any count or
// text length that the bytes still unread cannot hold.
//
// The reader neither copies nor owns the body: texts are views into it, and
// it must outlive them and the reader. It allocates nothing, so reading a
// body costs no memory however large the body is; whatever a caller holds
// is its own choice. Every refusal is an archive_error whose text says what
// was wrong (the texts the client has always reported).

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace vx_wire {

class archive_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The types that carry class information in a payload archive: every type
// of the payloads but the text itself.
enum class archive_class {
  tree,            // a property tree node
  tree_child,      // a key and its node
  path,            // serialized_path
  device,          // vx_lsscsi
  changer,         // vx_ext_lsscsi
  drive,           // a key and its vx_lsscsi, in a changer's drive map
  drive_map,       // the drive map of a changer
  text_pair,       // a pair of texts
  text_list,       // the lists, one type each
  text_pair_list,
  path_list,
  device_list,
  changer_list,
};
inline constexpr std::size_t archive_class_count = 13;

class archive_reader {
 public:
  // The newest archive library version that can be read.
  static constexpr unsigned library_version_limit = 19;
  // How deeply property trees may nest: the readers recurse once per level.
  static constexpr unsigned max_tree_depth = 512;

  // Reads the archive header (signature and library version) of `body`;
  // refuses an empty body.
  explicit archive_reader(std::string_view body);

  // The element count that opens a collection, and the item version that
  // archives of library version 4 and later write after it. Every element
  // takes at least one byte, so a count beyond the bytes left is refused.
  std::size_t collection();
  // One text.
  std::string_view text();
  // Starts one object of `type`: reads its class information the first time
  // the type occurs, and its object id when the archive tracks the type.
  // False when that id names an object read before: Boost then leaves the
  // object as it was constructed, and so must the caller (its data is not
  // in the archive).
  bool object(archive_class type);
  // Refuses anything but white space after the archive.
  void expect_end();

  std::size_t offset() const { return static_cast<std::size_t>(at_ - begin_); }
  std::size_t bytes_left() const { return static_cast<std::size_t>(end_ - at_); }
  // This reader's state, positioned at `offset` (one it has passed), to read
  // a part of the body again.
  archive_reader at(std::size_t offset) const;

 private:
  template <class MaxOf>
  bool read_number(MaxOf max_of, bool& negative, std::uint64_t& magnitude);
  // A number as std::istream reads it into an unsigned type whose largest
  // value is `max`; refused as the stream would fail.
  std::uint64_t unsigned_number(std::uint64_t max);
  bool flag();
  [[noreturn]] static void stream_error();

  struct class_information {
    bool seen = false;
    bool tracked = false;
  };

  const char* begin_;
  const char* at_;
  const char* end_;
  unsigned library_version_ = 0;
  std::uint32_t tracked_objects_ = 0;
  class_information classes_[archive_class_count];
};

}  // namespace vx_wire
