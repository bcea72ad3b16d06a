#pragma once
// Where the device-node list (dev_nodes.h) comes from: by default the device
// directory of scan_roots.h, read with lstat so that links are not followed.
// Another source, such as nodes held in memory, can stand in for it: making
// real nodes needs root, and a fake must not.

#include <ctime>
#include <functional>

#include "devices/lsscsi_types.h"

namespace velarion_lsscsi {

// One block or character device as a source reports it; `name` is the
// node's name within the device directory, valid during the call only.
struct dev_node {
  const char* name;
  dev_type type;
  unsigned maj;
  unsigned min;
  std::time_t mtime;
};

// Takes the nodes in reading order; returning false stops the source.
using dev_node_sink = std::function<bool(const dev_node&)>;
// Hands each of its nodes to the sink, in its reading order, until the sink
// says stop. A source that cannot be read hands over nothing.
using dev_node_source = std::function<void(const dev_node_sink&)>;

// The default source: the block and character devices in the device
// directory itself (dev_root_absolute(), not its subdirectories).
void read_dev_directory(const dev_node_sink& take);

// Replaces the source that collect_dev_nodes reads; an empty one restores
// read_dev_directory. Like the rest of the scanner, not thread-safe.
void set_dev_node_source(dev_node_source source);
const dev_node_source& current_dev_node_source();

}  // namespace velarion_lsscsi
