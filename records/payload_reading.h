#pragma once
// The payload types read from their archives element by element, with views
// into the body: a reader of a payload calls one of these with what it does
// with each element, and holds only what it chooses to keep. Each follows
// the order in which Boost's loaders read the type, and an element that the
// archive leaves as constructed (an object id naming an earlier object)
// arrives as a default-constructed one.
//
// Each function reads exactly one value of its type from `in` and throws
// archive_error like the reader. A list that the archive leaves as
// constructed is empty.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/archive_reader.h"
#include "records/payload_members.h"

namespace vx_wire {

// The eight texts of a vx_lsscsi record in archive order.
struct device_texts {
  enum field { scsi_path, device_type, vendor, model, revision, device_path, sg_device_path, lun, count };
  // A record as constructed: "-" everywhere.
  std::array<std::string_view, count> texts{"-", "-", "-", "-", "-", "-", "-", "-"};
  std::string_view operator[](field f) const { return texts[f]; }
};

// Where a record's texts start in the body, for reading them again with
// device_texts_at(); `no_offset` for a record left as constructed.
inline constexpr std::size_t no_offset = static_cast<std::size_t>(-1);

// One vx_lsscsi record; `offset` receives where its texts start.
device_texts read_device(archive_reader& in, std::size_t* offset = nullptr);
// The texts of the record at `offset` (from read_device) again.
device_texts device_texts_at(const archive_reader& in, std::size_t offset);

// A list of texts: each(text).
template <class Each>
void read_texts(archive_reader& in, Each&& each) {
  if (!in.object(archive_class::text_list)) return;
  for (std::size_t n = in.collection(); n > 0; --n) each(in.text());
}

// A list of pairs of texts: each(first, second).
template <class Each>
void read_text_pairs(archive_reader& in, Each&& each) {
  if (!in.object(archive_class::text_pair_list)) return;
  for (std::size_t n = in.collection(); n > 0; --n) {
    if (!in.object(archive_class::text_pair)) {
      each(std::string_view(), std::string_view());
      continue;
    }
    const std::string_view first = in.text();
    each(first, in.text());
  }
}

// A list of serialized_path records: each(path).
template <class Each>
void read_paths(archive_reader& in, Each&& each) {
  if (!in.object(archive_class::path_list)) return;
  for (std::size_t n = in.collection(); n > 0; --n) each(in.object(archive_class::path) ? in.text() : std::string_view());
}

// A list of vx_lsscsi records: each(device_texts).
template <class Each>
void read_devices(archive_reader& in, Each&& each) {
  if (!in.object(archive_class::device_list)) return;
  for (std::size_t n = in.collection(); n > 0; --n) each(read_device(in));
}

// A list of vx_ext_lsscsi records. For each changer: visitor.medium(texts),
// then visitor.drive(key, texts, offset) for each entry of its drive map in
// archive order (duplicate keys included: the map keeps the first), then
// visitor.end_of_changer().
template <class Visitor>
void read_changers(archive_reader& in, Visitor& visitor) {
  if (!in.object(archive_class::changer_list)) return;
  for (std::size_t changers = in.collection(); changers > 0; --changers) {
    if (!in.object(archive_class::changer)) {
      visitor.medium(device_texts());
      visitor.end_of_changer();
      continue;
    }
    visitor.medium(read_device(in));
    const std::size_t drives_in_archive = in.object(archive_class::drive_map) ? in.collection() : 0;
    for (std::size_t drives = drives_in_archive; drives > 0; --drives) {
      if (!in.object(archive_class::drive)) {
        visitor.drive(std::string_view(), device_texts(), no_offset);
        continue;
      }
      const std::string_view key = in.text();
      std::size_t offset = no_offset;
      const device_texts drive = read_device(in, &offset);
      visitor.drive(key, drive, offset);
    }
    visitor.end_of_changer();
  }
}

namespace detail {
// The children and then the data of one node, at `depth` (the root is 0).
template <class Visitor>
void read_tree_node(archive_reader& in, Visitor& visitor, unsigned depth) {
  if (depth >= archive_reader::max_tree_depth) {
    throw archive_error("property tree nested deeper than " + std::to_string(archive_reader::max_tree_depth) +
                        " levels");
  }
  std::size_t n = in.collection();
  visitor.children(n);
  for (; n > 0; --n) {
    if (!in.object(archive_class::tree_child)) {
      visitor.enter(std::string_view());
      visitor.children(0);
      visitor.leave(std::string_view());
      continue;
    }
    visitor.enter(in.text());
    if (in.object(archive_class::tree)) {
      read_tree_node(in, visitor, depth + 1);
    } else {
      visitor.children(0);
      visitor.leave(std::string_view());
    }
  }
  visitor.leave(in.text());
}
}  // namespace detail

// A property tree, in archive order: visitor.enter(key) when a child begins,
// visitor.children(count) when the number of a node's children is known
// (before them), visitor.leave(data) when a node ends, after its children.
// The root is not entered; it ends last.
template <class Visitor>
void read_tree(archive_reader& in, Visitor& visitor) {
  if (in.object(archive_class::tree)) {
    detail::read_tree_node(in, visitor, 0);
  } else {
    visitor.children(0);
    visitor.leave(std::string_view());
  }
}

// Reads a whole body of `kind` and refuses anything after the archive.
// Throws archive_error when the body is not a valid archive of that type.
void validate_payload(payload_kind kind, std::string_view body);

// The archive of an empty value of `kind`, as a server writes it: what a
// member that received no payload reads as.
std::string_view empty_archive(payload_kind kind);

}  // namespace vx_wire
