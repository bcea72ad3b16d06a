#include "cli/request_mask.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "records/wire_texts.h"

namespace vx_cli {

namespace {

using vx_values::text;
using vx_values::text_view;

constexpr std::u16string_view user_mask = u"username";
constexpr std::u16string_view password_mask = u"******";

// Where the user-name and password fields lie in the request.
struct field_places {
  explicit field_places(const request_fields& fields)
      : user_start(fields.message.size()),
        user_end(user_start + fields.user.size()),
        password_start(user_end + std::char_traits<char>::length(vx_wire::item_separator)),
        password_end(password_start + fields.password.size()) {}

  bool holds(std::size_t i) const {
    return (i >= user_start && i < user_end) || (i >= password_start && i < password_end);
  }

  std::size_t user_start, user_end, password_start, password_end;
};

// Where each occurrence of `needle` in `haystack` starts, overlapping ones
// included, in increasing order; none for an empty needle. Linear in both
// lengths (Knuth, Morris and Pratt): a naive search is quadratic for a
// needle of repeated letters in a long field of them.
std::vector<std::size_t> occurrence_starts(text_view haystack, text_view needle) {
  std::vector<std::size_t> starts;
  const std::size_t length = needle.size();
  if (length == 0 || length > haystack.size()) return starts;
  // border[i]: the length of the longest proper prefix of needle[0..i] that
  // is also its suffix.
  std::vector<std::size_t> border(length, 0);
  for (std::size_t i = 1, matched = 0; i < length; ++i) {
    while (matched > 0 && needle[i] != needle[matched]) matched = border[matched - 1];
    if (needle[i] == needle[matched]) ++matched;
    border[i] = matched;
  }
  for (std::size_t i = 0, matched = 0; i < haystack.size(); ++i) {
    while (matched > 0 && haystack[i] != needle[matched]) matched = border[matched - 1];
    if (haystack[i] == needle[matched]) ++matched;
    if (matched == length) {
      starts.push_back(i + 1 - length);
      matched = border[matched - 1];
    }
  }
  return starts;
}

// Marks the positions of every interval [start, start + length) of the
// increasing `starts`; each position is visited once however much they
// overlap.
void mark_covered(std::vector<bool>& marks, const std::vector<std::size_t>& starts, std::size_t length) {
  std::size_t marked_until = 0;
  for (const std::size_t start : starts) {
    for (std::size_t i = std::max(start, marked_until); i < start + length; ++i) marks[i] = true;
    marked_until = start + length;
  }
}

// Whether any position of a range has a property, in constant time.
class position_count {
 public:
  template <typename Has>
  position_count(std::size_t size, Has has) : sums_(size + 1, 0) {
    for (std::size_t i = 0; i < size; ++i) sums_[i + 1] = sums_[i] + (has(i) ? 1 : 0);
  }
  bool any(std::size_t from, std::size_t to) const { return from < to && sums_[to] > sums_[from]; }

 private:
  std::vector<std::size_t> sums_;
};

// The positions outside the two fields that are masked: every occurrence of
// the password, and the occurrences of the user name that join them.
std::vector<bool> secret_positions(const text& request, const request_fields& fields, const field_places& places,
                                   const std::vector<std::size_t>& user_starts) {
  std::vector<bool> secret(request.size(), false);
  mark_covered(secret, occurrence_starts(request, fields.password), fields.password.size());

  // A user name that overlaps a masked password would show what surrounds
  // the password ("******admin"), so it joins the mask, and so does every
  // occurrence that shares a position outside the fields with one that
  // joined. Occurrences are equally long, so two that share such a position
  // share it with every one between them: a run of neighbours linked that
  // way joins as a whole once one of it overlaps the mask.
  const std::size_t length = fields.user.size();
  const position_count outside(request.size(), [&](std::size_t i) { return !places.holds(i); });
  const position_count masked_outside(request.size(),
                                      [&](std::size_t i) { return secret[i] && !places.holds(i); });
  std::vector<std::size_t> joining;
  for (std::size_t first = 0; first < user_starts.size();) {
    std::size_t last = first;
    bool overlaps = masked_outside.any(user_starts[first], user_starts[first] + length);
    while (last + 1 < user_starts.size() && outside.any(user_starts[last + 1], user_starts[last] + length)) {
      ++last;
      overlaps = overlaps || masked_outside.any(user_starts[last], user_starts[last] + length);
    }
    if (overlaps) joining.insert(joining.end(), user_starts.begin() + first, user_starts.begin() + last + 1);
    first = last + 1;
  }
  std::vector<bool> joined(request.size(), false);
  mark_covered(joined, joining, length);
  for (std::size_t i = 0; i < request.size(); ++i) {
    if (joined[i] && !places.holds(i)) secret[i] = true;
  }
  return secret;
}

}  // namespace

text masked_request(const request_fields& fields) {
  text request = compose_request(fields);
  const std::size_t size = request.size();
  const field_places places(fields);
  const std::vector<std::size_t> user_starts = occurrence_starts(request, fields.user);
  const std::vector<bool> secret = secret_positions(request, fields, places, user_starts);

  std::vector<bool> user_starts_at(size, false);
  for (const std::size_t start : user_starts) user_starts_at[start] = true;
  const position_count hidden(size, [&](std::size_t i) { return places.holds(i) || secret[i]; });
  const std::size_t user_length = fields.user.size();
  // An occurrence across the place of an empty password field would hide
  // that place (and once made the trace run past the end of the request).
  auto user_at = [&](std::size_t i) {
    if (!user_starts_at[i]) return false;
    if (i < places.password_start && i + user_length > places.password_start) return false;
    return !hidden.any(i, i + user_length);
  };

  text trace;
  trace.reserve(size + password_mask.size());
  bool password_shown = false;
  std::size_t i = 0;
  while (i < size || !password_shown) {
    if (i == places.user_start && user_length > 0) {
      trace += user_mask;
      i = places.user_end;
    } else if (i == places.password_start && !password_shown) {
      // An empty password still shows as a masked field.
      trace += password_mask;
      password_shown = true;
      i = places.password_end;
    } else if (secret[i]) {
      trace += password_mask;
      do {
        ++i;
      } while (i < size && secret[i] && !places.holds(i) && i != places.password_start);
    } else if (user_at(i)) {
      trace += user_mask;
      i += user_length;
    } else {
      trace += request[i];
      ++i;
    }
  }
  wipe(request);
  return trace;
}

}  // namespace vx_cli
