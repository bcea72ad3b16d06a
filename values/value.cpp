/*
 * Builds a value from each supported kind, and compares two values with one visitor applied to
 * both variants at once.
 */
#include "values/value.h"

#include "values/compact_json.h"

namespace vx_values {

namespace {

// Values of different kinds are never equal, and two nulls are equal. Bytes compare by content,
// and written values compare by their compact_json text. Any other same-kind pair uses that type's
// ==, which for lists and maps recurses into value equality.
struct equal_visitor {
  template <class A, class B>
  bool operator()(const A&, const B&) const {
    return false;
  }
  bool operator()(std::monostate, std::monostate) const { return true; }
  bool operator()(const byte_string& a, const byte_string& b) const { return a.bytes == b.bytes; }
  bool operator()(const std::shared_ptr<const json_source>& a, const std::shared_ptr<const json_source>& b) const {
    return compact_json(value(a)) == compact_json(value(b));
  }
  template <class A>
  bool operator()(const A& a, const A& b) const {
    return a == b;
  }
};

}  // namespace

value::value(bool b) : data_(b) {}
value::value(int i) : data_(i) {}
value::value(unsigned int u) : data_(u) {}
value::value(double d) : data_(d) {}
value::value(text t) : data_(std::move(t)) {}
value::value(text_list t) : data_(std::move(t)) {}
value::value(value_list l) : data_(std::move(l)) {}
value::value(value_map m) : data_(std::move(m)) {}
value::value(byte_string b) : data_(std::move(b)) {}
value::value(std::shared_ptr<const json_source> source) : data_(std::move(source)) {}

bool value::operator==(const value& other) const { return std::visit(equal_visitor{}, data_, other.data_); }

}  // namespace vx_values
