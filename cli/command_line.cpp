#include "cli/command_line.h"

#include <cstddef>
#include <vector>

#include "records/wire_texts.h"

namespace vx_cli {

namespace {

const text separator = vx_values::latin1(vx_wire::item_separator);
constexpr std::u16string_view user_mask = u"username";
constexpr std::u16string_view password_mask = u"******";

// Where each of `needle`'s occurrences in `haystack` starts, overlapping
// ones included; none for an empty needle.
std::vector<int> occurrences(const text& haystack, const text& needle) {
  std::vector<int> starts;
  if (needle.empty()) return starts;
  for (std::size_t at = haystack.find(needle); at != text::npos; at = haystack.find(needle, at + 1)) {
    starts.push_back(static_cast<int>(at));
  }
  return starts;
}

int size_of(const text& t) { return static_cast<int>(t.size()); }

}  // namespace

command_kind classify(const text_list& arguments) {
  if (arguments.size() == 1 && (arguments.front() == u"-h" || arguments.front() == u"--help")) {
    return command_kind::help;
  }
  if (arguments.size() == 1 && arguments.front() == u"--version") return command_kind::version;
  if (!arguments.empty() && arguments.front() == vx_values::latin1(batch_option)) {
    return arguments.size() == 4 ? command_kind::batch : command_kind::wrong_count;
  }
  if (!arguments.empty() && vx_values::starts_with(arguments.front(), u"-")) return command_kind::unknown_option;
  if (arguments.size() <= 3) return command_kind::wrong_count;
  return command_kind::request;
}

text compose_request(const text_list& arguments) {
  return arguments.at(1) + vx_values::join(text_list(arguments.begin() + 2, arguments.end()), separator);
}

text masked_request(const text_list& arguments) {
  const text request = compose_request(arguments);
  const text& user = arguments.at(2);
  const text& password = arguments.at(3);
  const int user_start = size_of(arguments.at(1));
  const int user_end = user_start + size_of(user);
  const int password_start = user_end + size_of(separator);
  const int password_end = password_start + size_of(password);
  auto in_fields = [&](int i) {
    return (i >= user_start && i < user_end) || (i >= password_start && i < password_end);
  };

  std::vector<bool> secret(static_cast<std::size_t>(size_of(request)), false);
  auto is_secret = [&](int i) { return secret[static_cast<std::size_t>(i)]; };
  for (const int at : occurrences(request, password)) {
    for (int i = at; i < at + size_of(password); ++i) secret[static_cast<std::size_t>(i)] = true;
  }
  // A user name that overlaps a masked password would show what surrounds
  // the password ("******admin"), so it joins the mask. Joining can reach
  // further occurrences on either side, hence passes in both directions
  // until nothing changes.
  const std::vector<int> user_starts = occurrences(request, user);
  auto join_mask = [&](int at) {
    bool overlaps = false;
    bool whole = true;
    for (int i = at; i < at + size_of(user); ++i) {
      if (in_fields(i)) continue;
      overlaps = overlaps || is_secret(i);
      whole = whole && is_secret(i);
    }
    if (!overlaps || whole) return false;
    for (int i = at; i < at + size_of(user); ++i) {
      if (!in_fields(i)) secret[static_cast<std::size_t>(i)] = true;
    }
    return true;
  };
  for (bool grown = true; grown;) {
    grown = false;
    for (auto at = user_starts.begin(); at != user_starts.end(); ++at) grown = join_mask(*at) || grown;
    for (auto at = user_starts.rbegin(); at != user_starts.rend(); ++at) grown = join_mask(*at) || grown;
  }
  // An occurrence across the place of an empty password field would hide
  // that place (and once made the trace run past the end of the request).
  auto user_at = [&](int i) {
    if (user.empty() || request.compare(static_cast<std::size_t>(i), user.size(), user) != 0) return false;
    if (i < password_start && i + size_of(user) > password_start) return false;
    for (int k = i; k < i + size_of(user); ++k) {
      if (in_fields(k) || is_secret(k)) return false;
    }
    return true;
  };

  text trace;
  trace.reserve(request.size() + password_mask.size());
  bool password_shown = false;
  int i = 0;
  while (i < size_of(request) || !password_shown) {
    if (i == user_start && !user.empty()) {
      trace += user_mask;
      i = user_end;
    } else if (i == password_start && !password_shown) {
      // An empty password still shows as a masked field.
      trace += password_mask;
      password_shown = true;
      i = password_end;
    } else if (is_secret(i)) {
      trace += password_mask;
      do {
        ++i;
      } while (i < size_of(request) && is_secret(i) && !in_fields(i) && i != password_start);
    } else if (user_at(i)) {
      trace += user_mask;
      i += size_of(user);
    } else {
      trace += request[static_cast<std::size_t>(i)];
      ++i;
    }
  }
  return trace;
}

}  // namespace vx_cli
