#pragma once
// How the payload rows read their payloads and write their results: the
// rows check at interpretation time what can make a payload unusable (a
// missing key, an unreadable first line) and return a value that writes the
// row's JSON straight from the payload's bytes when the document is written,
// reading the archive again as often as the row's layout needs (a count
// before its rows, one list before another). Nothing of the payload is
// decoded into values, so a payload needs about its own size in memory.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "diagnostics/message_log.h"
#include "records/archive_reader.h"
#include "records/payload_body.h"
#include "records/payload_reading.h"
#include "values/json_source.h"
#include "values/json_writer.h"
#include "values/value.h"

namespace VXGUI {

using vx_values::json_writer;

// The payload of one member as a row reads it: the body that the member
// received, or the archive of an empty value of its type (what a member that
// received nothing holds). Keeps the body alive.
class payload_bytes {
 public:
  payload_bytes(const vx_wire::received_payloads& payloads, vx_wire::payload_member member)
      : body_(payloads.of(member)), kind_(vx_wire::kind_of(member)) {}

  std::string_view bytes() const { return body_ ? body_->bytes() : vx_wire::empty_archive(kind_); }
  // A reader at the start of the archive. The body has been checked, so
  // reading it again throws nothing.
  vx_wire::archive_reader reader() const { return vx_wire::archive_reader(bytes()); }

 private:
  std::shared_ptr<const vx_wire::payload_body> body_;
  vx_wire::payload_kind kind_;
};

// A value that `write(payload, out)` writes when the document is written.
template <class Write>
vx_values::value written(payload_bytes payload, Write write) {
  class source final : public vx_values::json_source {
   public:
    source(payload_bytes p, Write w) : payload_(std::move(p)), write_(std::move(w)) {}
    void write(json_writer& out) const override { write_(payload_, out); }

   private:
    payload_bytes payload_;
    Write write_;
  };
  return vx_values::value(std::make_shared<const source>(std::move(payload), std::move(write)));
}

// Writes the commas of one JSON array or object.
class json_items {
 public:
  explicit json_items(json_writer& out) : out_(out) {}
  json_writer& next() {
    if (any_) out_.raw(',');
    any_ = true;
    return out_;
  }

 private:
  json_writer& out_;
  bool any_ = false;
};

// Reads the nodes of a property tree that a row lists: the children of the
// root, or with `container` set the children of the root's first child of
// that name. For each node, hands `on_node(key, fields)` the data of the
// first direct child of each name in `names` (nullopt for a name the node
// lacks), the way a tree lookup of that name finds it. Deeper levels are
// read and ignored.
template <std::size_t N, class OnNode>
class tree_nodes {
 public:
  using fields = std::array<std::optional<std::string_view>, N>;

  tree_nodes(const std::array<std::string_view, N>& names, std::string_view container, OnNode on_node)
      : names_(names), container_(container), on_node_(std::move(on_node)) {}

  // Whether the root has children, and whether it has the container.
  bool root_has_children() const { return root_children_ > 0; }
  bool container_found() const { return container_.empty() || container_state_ == container_state::done; }

  void children(std::size_t count) {
    if (depth_ == 0) root_children_ = count;
  }
  void enter(std::string_view key) {
    ++depth_;
    if (depth_ == 1 && !container_.empty() && container_state_ == container_state::looking && key == container_) {
      container_state_ = container_state::inside;
    }
    if (depth_ == node_depth() && in_container()) {
      node_key_ = key;
      fields_.fill(std::nullopt);
    } else if (depth_ == node_depth() + 1 && in_container()) {
      field_ = N;
      for (std::size_t i = 0; i < N && field_ == N; ++i) {
        if (key == names_[i] && !fields_[i]) field_ = i;
      }
    }
  }
  void leave(std::string_view data) {
    if (depth_ == node_depth() + 1 && in_container() && field_ < N) {
      fields_[field_] = data;
    } else if (depth_ == node_depth() && in_container()) {
      on_node_(node_key_, fields_);
    } else if (depth_ == 1 && container_state_ == container_state::inside) {
      container_state_ = container_state::done;
    }
    if (depth_ > 0) --depth_;
  }

 private:
  enum class container_state { looking, inside, done };
  std::size_t node_depth() const { return container_.empty() ? 1 : 2; }
  bool in_container() const { return container_.empty() || container_state_ == container_state::inside; }

  std::array<std::string_view, N> names_;
  std::string_view container_;
  OnNode on_node_;
  std::size_t depth_ = 0;
  std::size_t root_children_ = 0;
  container_state container_state_ = container_state::looking;
  std::string_view node_key_;
  fields fields_;
  std::size_t field_ = N;
};

template <std::size_t N, class OnNode>
tree_nodes<N, OnNode> make_tree_nodes(const std::array<std::string_view, N>& names, std::string_view container,
                                      OnNode on_node) {
  return tree_nodes<N, OnNode>(names, container, std::move(on_node));
}

// Reads the whole tree of `payload` with `visitor`.
template <class Visitor>
void read_whole_tree(const payload_bytes& payload, Visitor& visitor) {
  vx_wire::archive_reader in = payload.reader();
  vx_wire::read_tree(in, visitor);
}

// Throws the payload_defect that names `key` missing from a node of
// `payload` (the member's name).
[[noreturn]] void throw_missing_key(const char* key, const char* payload);

// Writes the critical message of the JSON error `what` (the property-tree
// library's text) met while converting a tree payload, to `trace`.
void report_json_error(const vx_diagnostics::message_route& trace, const char* what);

}  // namespace VXGUI
