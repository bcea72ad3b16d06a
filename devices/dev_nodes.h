#pragma once
// The device nodes of the device directory ("/dev", scan_roots.h) and the
// lookup of a sysfs device's node by its major and minor numbers.
//
// The list is module state: built by collect_dev_nodes (each call replaces
// the previous list) or on first use by get_dev_node, and kept until the
// next build or free_dev_node_list. An index by (major, minor, type) holds
// the winner of each key, so a lookup does not walk the list.

#include <ctime>

#include "devices/lsscsi_types.h"

namespace velarion_lsscsi {

struct dev_node_entry {
  int maj;
  int min;
  dev_type type;
  time_t mtime;
  char name[LMAX_DEVPATH];  // dev_root() + "/" + the node's name
};

// Blocks of DEV_NODE_LIST_ENTRIES entries, chained in reading order.
struct dev_node_list {
  dev_node_list* next;
  int count;
  dev_node_entry nodes[DEV_NODE_LIST_ENTRIES];
};

// Records every node of the node source (dev_node_source.h; by default the
// block and character devices of the device directory itself, links not
// followed) under dev_root() + "/" + its name; a name whose path would not
// fit in LMAX_DEVPATH is skipped. Stops with what it has when a block cannot
// be allocated; leaves no list when not even the first can.
void collect_dev_nodes();
void free_dev_node_list();
// The head of the list, or null when none is built.
const dev_node_list* dev_node_listhead();

// Writes into wd_node (at least LMAX_NODE_OUT bytes) the node of the given
// type whose numbers are those of the attribute "dev" ("major:minor") of
// the sysfs directory wd. Among several such nodes the one with the latest
// modification time wins, on equal times the one read first. False, with
// wd_node "-", when there is no list, no readable "dev" or no such node.
bool get_dev_node(const char* wd, char* wd_node, dev_type type);

}  // namespace velarion_lsscsi
