/*
 * Keeps one module-wide list of device nodes in fixed-size blocks, plus a hash index per type from
 * (major, minor) to the winning entry. collect_dev_nodes clears both, pulls nodes from the current
 * source into the blocks and indexes each one as it is stored. get_dev_node builds the list on
 * first need, reads the sysfs "dev" attribute and looks its numbers up in the index. The index
 * holds pointers into blocks that are never moved, so those pointers stay valid until clear frees
 * the blocks.
 */
#include "devices/dev_nodes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "devices/attribute.h"
#include "devices/c_text.h"
#include "devices/dev_node_source.h"
#include "devices/scan_roots.h"

namespace velarion_lsscsi {

namespace {

struct node_state {
  dev_node_list* head = nullptr;
  dev_node_list* tail = nullptr;
  // The winner of each (major, minor), one map per dev_type.
  std::unordered_map<std::uint64_t, const dev_node_entry*> winners[2];

  ~node_state() { clear(); }
  void clear() {
    while (head != nullptr) {
      dev_node_list* next = head->next;
      delete head;
      head = next;
    }
    tail = nullptr;
    winners[BLK_DEV].clear();
    winners[CHR_DEV].clear();
  }
};

node_state& state() {
  static node_state value;
  return value;
}

// The major goes in the high 32 bits and the minor in the low ones: 8:1 becomes
// 0x0000000800000001, so distinct pairs never collide.
std::uint64_t key_of(unsigned maj, unsigned min) { return (static_cast<std::uint64_t>(maj) << 32) | min; }

// Keeps the first node of a key unless a later one is strictly newer.
void index_entry(node_state& s, const dev_node_entry* entry) {
  auto [it, inserted] = s.winners[entry->type].emplace(
      key_of(static_cast<unsigned>(entry->maj), static_cast<unsigned>(entry->min)), entry);
  // For two nodes 8:0 with mtimes 100 and 200, the second replaces the first; with mtimes 200 and
  // 200, the first stays.
  if (!inserted && entry->mtime > it->second->mtime) it->second = entry;
}

// The entry to fill next, appending a block when the last one is full;
// null when no block can be had.
dev_node_entry* next_free_entry(node_state& s) {
  // Blocks fill in order, so only the tail can have room; a full tail gets a zeroed successor
  // whose count starts at 0.
  if (s.tail->count == DEV_NODE_LIST_ENTRIES) {
    auto* block = new (std::nothrow) dev_node_list{};
    if (block == nullptr) return nullptr;
    s.tail->next = block;
    s.tail = block;
  }
  return &s.tail->nodes[s.tail->count];
}

}  // namespace

void collect_dev_nodes() {
  node_state& s = state();
  s.clear();
  s.head = new (std::nothrow) dev_node_list{};
  if (s.head == nullptr) return;
  s.tail = s.head;

  const std::string& shown = dev_root();
  current_dev_node_source()([&s, &shown](const dev_node& node) {
    // A cut path would name another node.
    if (shown.size() + 1 + std::strlen(node.name) >= static_cast<std::size_t>(LMAX_DEVPATH)) return true;
    dev_node_entry* entry = next_free_entry(s);
    // Returning false stops the source, so a failed allocation keeps the nodes already stored.
    if (entry == nullptr) return false;
    entry->maj = static_cast<int>(node.maj);
    entry->min = static_cast<int>(node.min);
    entry->type = node.type == BLK_DEV ? BLK_DEV : CHR_DEV;
    entry->mtime = node.mtime;
    scnpr(entry->name, LMAX_DEVPATH, "%s/%s", shown.c_str(), node.name);
    ++s.tail->count;
    index_entry(s, entry);
    return true;
  });
}

void free_dev_node_list() { state().clear(); }

const dev_node_list* dev_node_listhead() { return state().head; }

bool get_dev_node(const char* wd, char* wd_node, dev_type type) {
  my_strcopy(wd_node, "-", LMAX_NODE_OUT);
  if (state().head == nullptr) collect_dev_nodes();
  node_state& s = state();
  if (s.head == nullptr) return false;

  char value[LMAX_NAME];
  if (!get_value(wd, "dev", value, LMAX_NAME)) return false;
  unsigned maj = 0;
  unsigned min = 0;
  // %10u limits each number to ten digits; anything other than two numbers joined by a colon is
  // rejected.
  if (std::sscanf(value, "%10u:%10u", &maj, &min) != 2) return false;
  const auto it = s.winners[type == BLK_DEV ? BLK_DEV : CHR_DEV].find(key_of(maj, min));
  if (it == s.winners[type == BLK_DEV ? BLK_DEV : CHR_DEV].end()) return false;
  my_strcopy(wd_node, it->second->name, LMAX_NODE_OUT);
  return true;
}

}  // namespace velarion_lsscsi
