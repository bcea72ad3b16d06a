#pragma once
// The text operations of the reply rows, counting UTF-16 code units like the
// console that shares the reply vocabulary. Case-sensitive throughout.

#include <cstddef>
#include <vector>

#include "values/text.h"

namespace vx_values {

using text_list = std::vector<text>;

enum class empty_parts { keep, skip };

bool starts_with(text_view whole, text_view prefix);
bool contains(text_view whole, text_view part);

// The units from `position` to the end; empty when `position` is past it.
text mid(text_view whole, std::size_t position);

// Cut at every occurrence of `separator`, left to right without overlap.
// An empty separator cuts between every two units, with an empty part
// before the first and after the last.
text_list split(text_view whole, text_view separator, empty_parts parts = empty_parts::keep);

// The parts joined with `joiner` between them.
text join(const text_list& parts, text_view joiner);

// The sections `first` to `last` (counted from 0; negative counts from the
// end) of the text cut at `separator`, empty sections counted, joined again
// with the separator. Empty when the range holds no section.
text section(text_view whole, text_view separator, int first, int last);

// Every occurrence of `before` (not empty), left to right without overlap,
// replaced by `after`.
text replace_all(text_view whole, text_view before, text_view after);

}  // namespace vx_values
