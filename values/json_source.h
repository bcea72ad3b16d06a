#pragma once
// A value that writes its own compact JSON when the document is written:
// the payload rows' lists, written straight from the payload's bytes rather
// than held as values. Writing must not fail (what could fail was checked
// when the source was made) and may run more than once, on any thread, but
// not on two at once.

#include "values/json_writer.h"

namespace vx_values {

class json_source {
 public:
  json_source() = default;
  json_source(const json_source&) = delete;
  json_source& operator=(const json_source&) = delete;
  virtual ~json_source() = default;

  virtual void write(json_writer& out) const = 0;
};

}  // namespace vx_values
