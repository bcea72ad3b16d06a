#pragma once
// The payload of a result: one of the few kinds of data that reply rows
// produce, nested where a row needs it. Printed by compact_json().

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "values/json_source.h"
#include "values/text.h"
#include "values/text_operations.h"

namespace vx_values {

class value;
using value_list = std::vector<value>;
// Keys in the order of their UTF-16 code units, the order the document prints.
using value_map = std::map<text, value>;

// Bytes that the document shows as text decoded from UTF-8, and as null when
// that text is empty (see compact_json.h for a NUL byte).
struct byte_string {
  std::string bytes;
};

class value {
 public:
  enum class kind { null, boolean, integer, count, number, text, texts, list, map, bytes, written };

  value() = default;  // null: a result without a payload
  value(bool b);
  value(int i);
  value(unsigned int u);  // a count of records
  value(double d);
  value(text t);
  value(text_list t);
  value(value_list l);
  value(value_map m);
  value(byte_string b);
  // Written by its source when the document is written (never null).
  value(std::shared_ptr<const json_source> source);
  // A pointer would otherwise silently become a boolean.
  value(const char*) = delete;
  value(const char16_t*) = delete;

  kind type() const { return static_cast<kind>(data_.index()); }
  bool is_null() const { return type() == kind::null; }

  // The content of the kind the value holds; std::bad_variant_access for
  // another kind.
  bool as_boolean() const { return std::get<bool>(data_); }
  int as_integer() const { return std::get<int>(data_); }
  unsigned int as_count() const { return std::get<unsigned int>(data_); }
  double as_number() const { return std::get<double>(data_); }
  const text& as_text() const { return std::get<text>(data_); }
  const text_list& as_texts() const { return std::get<text_list>(data_); }
  const value_list& as_list() const { return std::get<value_list>(data_); }
  const value_map& as_map() const { return std::get<value_map>(data_); }
  const byte_string& as_bytes() const { return std::get<byte_string>(data_); }
  const json_source& as_written() const { return *std::get<std::shared_ptr<const json_source>>(data_); }

  // Values that write themselves compare by what they write.
  bool operator==(const value& other) const;
  bool operator!=(const value& other) const { return !(*this == other); }

 private:
  // In the order of `kind`.
  std::variant<std::monostate, bool, int, unsigned int, double, text, text_list, value_list,
               value_map, byte_string, std::shared_ptr<const json_source>>
      data_;
};

}  // namespace vx_values
