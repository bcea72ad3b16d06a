/*
 * Case-sensitive text helpers built on find and substr. section calls split with empty parts kept,
 * so empty sections count toward its indices.
 */
#include "values/text_operations.h"

namespace vx_values {

bool starts_with(text_view whole, text_view prefix) { return whole.substr(0, prefix.size()) == prefix; }

bool contains(text_view whole, text_view part) { return whole.find(part) != text_view::npos; }

text mid(text_view whole, std::size_t position) {
  // substr would throw for a position past the end, so that position and the end itself both give
  // empty text.
  if (position >= whole.size()) return {};
  return text(whole.substr(position));
}

text_list split(text_view whole, text_view separator, empty_parts parts) {
  text_list out;
  const auto add = [&](text_view part) {
    // Dropping empty parts happens only here; "a,,b" cut at "," gives a, "", b with keep and a, b
    // with skip.
    if (!part.empty() || parts == empty_parts::keep) out.emplace_back(part);
  };
  std::size_t start = 0;
  // An empty separator matches at every position; stepping one unit past
  // each match keeps the search moving.
  std::size_t from = 0;
  while (true) {
    const std::size_t end = whole.find(separator, from);
    if (end == text_view::npos) break;
    add(whole.substr(start, end - start));
    start = end + separator.size();
    // For an empty separator on "ab", matches at 0, 1 and 2 give "", "a", "b", then the tail adds
    // a final "".
    from = start + (separator.empty() ? 1 : 0);
    // Stops once the next search would begin past the last unit.
    if (from > whole.size()) break;
  }
  add(whole.substr(start));
  return out;
}

text join(const text_list& parts, text_view joiner) {
  text out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += joiner;
    out += parts[i];
  }
  return out;
}

text section(text_view whole, text_view separator, int first, int last) {
  const text_list sections = split(whole, separator, empty_parts::keep);
  const int count = static_cast<int>(sections.size());
  if (first < 0) first += count;
  if (last < 0) last += count;
  // For "a,b,c" with first -2 and last -1, the range becomes sections 1 to 2, giving "b,c"; a
  // first still negative after the shift starts at section 0.
  if (first >= count || last < 0 || first > last) return {};
  text out;
  for (int i = first < 0 ? 0 : first; i <= last && i < count; ++i) {
    // The separator goes only between sections that are actually written.
    if (i > first && i > 0) out += separator;
    out += sections[static_cast<std::size_t>(i)];
  }
  return out;
}

text replace_all(text_view whole, text_view before, text_view after) {
  if (before.empty()) return text(whole);
  text out;
  out.reserve(whole.size());
  std::size_t start = 0;
  // Each search resumes after the previous match, so replacing "aa" with "b" in "aaa" gives "ba".
  for (std::size_t at = whole.find(before); at != text_view::npos; at = whole.find(before, start)) {
    out += whole.substr(start, at - start);
    out += after;
    start = at + before.size();
  }
  out += whole.substr(start);
  return out;
}

}  // namespace vx_values
