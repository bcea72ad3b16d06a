/*
 * Writes a tree payload as indented JSON in two passes over the archive. shape_reader reads it at
 * once to learn whether JSON can hold the tree and, for each node with children in the order they
 * begin, whether that node becomes an array; indented_writer reads it again when the document is
 * written and takes those flags in the same order. Both keep a stack of levels: children()
 * describes the top node, enter() pushes a child, leave() pops it, and a last leave() closes the
 * root.
 */
#include "replies/entities_json.h"

#include <string>
#include <utility>
#include <vector>

#include <boost/property_tree/json_parser/error.hpp>


namespace VXGUI {

namespace {

// Whether JSON can show the tree, and for each node with children in the
// order they begin, whether all its children lack names.
struct tree_shape {
  std::vector<bool> arrays;
  bool representable = true;
  bool root_has_children = false;
};

class shape_reader {
 public:
  explicit shape_reader(tree_shape& shape) : shape_(shape) { levels_.push_back({}); }

  void children(std::size_t count) {
    level& node = levels_.back();
    node.has_children = count > 0;
    if (levels_.size() == 1) shape_.root_has_children = node.has_children;
    if (node.has_children) {
      // The slot is reserved now, before the children push their own, and filled in leave() once
      // every child's name is known.
      node.array_index = shape_.arrays.size();
      shape_.arrays.push_back(false);
    }
  }
  void enter(std::string_view key) {
    // One named child makes its parent an object: keys "", "" stay an array, keys "a", "" do not.
    if (!key.empty()) levels_.back().all_unnamed = false;
    levels_.push_back({});
  }
  void leave(std::string_view data) {
    const level& node = levels_.back();
    // Leaving a node with children, or the root (the only level left), that holds data makes the
    // tree unrepresentable.
    if (!data.empty() && (node.has_children || levels_.size() == 1)) shape_.representable = false;
    if (node.has_children) shape_.arrays[node.array_index] = node.all_unnamed;
    levels_.pop_back();
  }

 private:
  struct level {
    bool has_children = false;
    bool all_unnamed = true;
    std::size_t array_index = 0;
  };
  tree_shape& shape_;
  std::vector<level> levels_;
};

// The library's escapes: printable ASCII and every byte from 0x7F up as it
// is; the usual short escapes, "/" as "\/", other controls as \u00XX.
void append_escaped(json_writer::string_in_pieces& text, std::string_view bytes) {
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c != '"' && c != '/' && c != '\\') continue;
    text.append(bytes.substr(plain_from, i - plain_from));
    plain_from = i + 1;
    switch (c) {
      case '\b': text.append("\\b"); break;
      case '\f': text.append("\\f"); break;
      case '\n': text.append("\\n"); break;
      case '\r': text.append("\\r"); break;
      case '\t': text.append("\\t"); break;
      case '/': text.append("\\/"); break;
      case '"': text.append("\\\""); break;
      case '\\': text.append("\\\\"); break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', "0123456789ABCDEF"[c >> 4], "0123456789ABCDEF"[c & 0xF]};
        text.append(std::string_view(escape, sizeof escape));
      }
    }
  }
  text.append(bytes.substr(plain_from));
}

class indented_writer {
 public:
  indented_writer(json_writer::string_in_pieces& text, const std::vector<bool>& arrays)
      : text_(text), arrays_(arrays) {
    levels_.push_back({});
  }

  void children(std::size_t count) {
    level& node = levels_.back();
    node.count = count;
    const bool root = levels_.size() == 1;
    if (count == 0) {
      // A node without children is written as a quoted string; the root never gets here, as
      // entities_json returns first for a root without children.
      node.leaf = !root;
      return;
    }
    // The root is always an object, even when all its children are unnamed.
    node.array = arrays_[next_array_++] && !root;
    text_.append(node.array ? "[\n" : "{\n");
  }
  void enter(std::string_view key) {
    const level& parent = levels_.back();
    indent(levels_.size());
    if (!parent.array) {
      text_.append("\"");
      append_escaped(text_, key);
      text_.append("\": ");
    }
    levels_.push_back({});
  }
  void leave(std::string_view data) {
    const level node = levels_.back();
    levels_.pop_back();
    if (node.leaf) {
      text_.append("\"");
      append_escaped(text_, data);
      text_.append("\"");
    } else {
      // After the pop, the stack size is the depth of this node's key line, so the bracket lines
      // up with it: a child of the root closes at four spaces.
      indent(levels_.size());
      text_.append(node.array ? "]" : "}");
    }
    if (levels_.empty()) {
      text_.append("\n");
      return;
    }
    level& parent = levels_.back();
    // Every child but the last takes a comma: for a count of 3, the first two do.
    if (++parent.written < parent.count) text_.append(",");
    text_.append("\n");
  }

 private:
  struct level {
    std::size_t count = 0;
    std::size_t written = 0;
    bool array = false;
    bool leaf = false;
  };
  void indent(std::size_t depth) {
    static const std::string spaces(256, ' ');
    // Pieces of at most 256 spaces: depth 70 needs 280, written as 256 then 24.
    for (std::size_t n = 4 * depth; n > 0;) {
      const std::size_t step = std::min(n, spaces.size());
      text_.append(std::string_view(spaces.data(), step));
      n -= step;
    }
  }

  json_writer::string_in_pieces& text_;
  const std::vector<bool>& arrays_;
  std::size_t next_array_ = 0;
  std::vector<level> levels_;
};

}  // namespace

vx_values::value entities_json(payload_bytes payload, const vx_diagnostics::message_route& trace) {
  tree_shape shape;
  shape_reader reader(shape);
  read_whole_tree(payload, reader);
  // Tested before representability, so a root without children gives an empty text with no report,
  // even when the root has data.
  if (!shape.root_has_children) return vx_values::value(vx_values::text());
  if (!shape.representable) {
    report_json_error(trace, boost::property_tree::json_parser::json_parser_error(
                          "ptree contains data that cannot be represented in JSON format", "", 0)
                          .what());
    return vx_values::value(vx_values::text());
  }
  // The writing pass runs later, so the flags move into the closure and the payload into the value
  // that keeps its body alive.
  return written(std::move(payload), [arrays = std::move(shape.arrays)](const payload_bytes& tree, json_writer& out) {
    json_writer::string_in_pieces text(out);
    indented_writer writer(text, arrays);
    read_whole_tree(tree, writer);
    text.finish();
  });
}

}  // namespace VXGUI
