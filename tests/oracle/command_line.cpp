/*
 * Builds, from the command-line arguments, the request text the client sends and the masked form
 * of it that goes into the trace. classify decides from the count and the first argument what kind
 * of command was given. compose_request puts the message directly before the user name and joins
 * the user name, the password and any further arguments with the wire separator. masked_request
 * rebuilds that text with the user and password fields replaced by fixed masks. It also masks
 * every other occurrence of the password, and shows user-name occurrences that touch a mask as
 * part of it.
 */
#include "tests/oracle/command_line.h"

#include <cstddef>
#include <vector>

#include "records/wire_texts.h"

namespace qt_oracle {

namespace {

const QString separator = QLatin1String(vx_wire::item_separator);
const QString user_mask = QStringLiteral("username");
const QString password_mask = QStringLiteral("******");

// Where each of `needle`'s occurrences in `text` starts, overlapping ones
// included; none for an empty needle.
std::vector<int> occurrences(const QString& text, const QString& needle) {
  std::vector<int> starts;
  if (needle.isEmpty()) return starts;
  // Searching again from at + 1 finds overlapping matches: "aa" in "aaa" starts at 0 and at 1.
  for (int at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) starts.push_back(at);
  return starts;
}

}  // namespace

// The order of the checks matters: "-h" or "--version" mean help or version only when alone, so
// {"-h", "x"} is an unknown option, and anything with at most three arguments is a wrong count.
command_kind classify(const QStringList& arguments) {
  if (arguments.size() == 1 &&
      (arguments.front() == QLatin1String("-h") || arguments.front() == QLatin1String("--help"))) {
    return command_kind::help;
  }
  if (arguments.size() == 1 && arguments.front() == QLatin1String("--version")) return command_kind::version;
  if (!arguments.isEmpty() && arguments.front().startsWith(QLatin1Char('-'))) return command_kind::unknown_option;
  if (arguments.size() <= 3) return command_kind::wrong_count;
  return command_kind::request;
}

QString compose_request(const QStringList& arguments) {
  // Argument 1 is followed directly by the user name: {"h","LIST","admin","secret"} gives
  // "LISTadmin", the separator, "secret".
  return arguments.at(1) + arguments.mid(2).join(separator);
}

QString masked_request(const QStringList& arguments) {
  const QString request = compose_request(arguments);
  const QString& user = arguments.at(2);
  const QString& password = arguments.at(3);
  // Field positions follow from compose_request: the user name starts right after argument 1, and
  // the password after the user name and one separator.
  const int user_start = arguments.at(1).size();
  const int user_end = user_start + user.size();
  const int password_start = user_end + separator.size();
  const int password_end = password_start + password.size();
  auto in_fields = [&](int i) {
    return (i >= user_start && i < user_end) || (i >= password_start && i < password_end);
  };

  // Every character covered by any occurrence of the password is marked, inside the fields or
  // anywhere else; an empty password marks nothing.
  std::vector<bool> secret(static_cast<std::size_t>(request.size()), false);
  auto is_secret = [&](int i) { return secret[static_cast<std::size_t>(i)]; };
  for (const int at : occurrences(request, password)) {
    for (int i = at; i < at + password.size(); ++i) secret[static_cast<std::size_t>(i)] = true;
  }
  // A user name that overlaps a masked password would show what surrounds
  // the password ("******admin"), so it joins the mask. Joining can reach
  // further occurrences on either side, hence passes in both directions
  // until nothing changes.
  const std::vector<int> user_starts = occurrences(request, user);
  auto join_mask = [&](int at) {
    bool overlaps = false;
    bool whole = true;
    for (int i = at; i < at + user.size(); ++i) {
      if (in_fields(i)) continue;
      overlaps = overlaps || is_secret(i);
      whole = whole && is_secret(i);
    }
    // Nothing joins when the occurrence touches no mask, or when everything of it outside the
    // fields is masked already; the second case also keeps the loop below from repeating forever.
    if (!overlaps || whole) return false;
    for (int i = at; i < at + user.size(); ++i) {
      if (!in_fields(i)) secret[static_cast<std::size_t>(i)] = true;
    }
    return true;
  };
  // The mask only grows and is bounded by the request length, so the passes end.
  for (bool grown = true; grown;) {
    grown = false;
    for (auto at = user_starts.begin(); at != user_starts.end(); ++at) grown = join_mask(*at) || grown;
    for (auto at = user_starts.rbegin(); at != user_starts.rend(); ++at) grown = join_mask(*at) || grown;
  }
  // A user-name occurrence outside both fields that touches no mask is shown as the user mask.
  auto user_at = [&](int i) {
    if (user.isEmpty() || request.midRef(i, user.size()) != user) return false;
    for (int k = i; k < i + user.size(); ++k) {
      if (in_fields(k) || is_secret(k)) return false;
    }
    return true;
  };

  QString trace;
  trace.reserve(request.size() + password_mask.size());
  bool password_shown = false;
  int i = 0;
  // The loop can run past the end of the request so that an empty password placed last still gets
  // its mask.
  while (i < request.size() || !password_shown) {
    if (i == user_start && !user.isEmpty()) {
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
      } while (i < request.size() && is_secret(i) && !in_fields(i) && i != password_start);
    } else if (user_at(i)) {
      trace += user_mask;
      i += user.size();
    } else {
      trace += request.at(i);
      ++i;
    }
  }
  return trace;
}

}  // namespace qt_oracle
