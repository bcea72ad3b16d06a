#include "cli/command_line.h"

#include <cstddef>
#include <vector>

#include "records/wire_texts.h"

namespace vx_cli {

namespace {

const QString separator = QLatin1String(vx_wire::item_separator);
const QString user_mask = QStringLiteral("username");
const QString password_mask = QStringLiteral("******");

// Marks every character that belongs to the password field or to any
// occurrence of the password, overlapping ones included.
std::vector<bool> secret_characters(const QString& request, int password_start,
                                    const QString& password) {
  std::vector<bool> secret(static_cast<std::size_t>(request.size()), false);
  auto mark = [&](int from, int length) {
    for (int i = from; i < from + length; ++i) secret[static_cast<std::size_t>(i)] = true;
  };
  mark(password_start, password.size());
  if (!password.isEmpty()) {
    for (int at = request.indexOf(password); at >= 0; at = request.indexOf(password, at + 1)) {
      mark(at, password.size());
    }
  }
  return secret;
}

}  // namespace

command_kind classify(const QStringList& arguments) {
  if (arguments.size() == 1 &&
      (arguments.front() == QLatin1String("-h") || arguments.front() == QLatin1String("--help"))) {
    return command_kind::help;
  }
  if (arguments.size() <= 3) return command_kind::wrong_count;
  return command_kind::request;
}

QString compose_request(const QStringList& arguments) {
  return arguments.at(1) + arguments.mid(2).join(separator);
}

QString masked_request(const QStringList& arguments) {
  const QString request = compose_request(arguments);
  const QString& user = arguments.at(2);
  const QString& password = arguments.at(3);
  const int password_start = arguments.at(1).size() + user.size() + separator.size();
  const std::vector<bool> secret = secret_characters(request, password_start, password);
  auto is_secret = [&](int i) { return secret[static_cast<std::size_t>(i)]; };
  auto user_at = [&](int i) {
    if (user.isEmpty() || request.midRef(i, user.size()) != user) return false;
    for (int k = i; k < i + user.size(); ++k) {
      if (is_secret(k)) return false;
    }
    return true;
  };

  QString trace;
  trace.reserve(request.size());
  bool password_slot_shown = false;
  int i = 0;
  while (i < request.size() || !password_slot_shown) {
    // An empty password still shows as a masked field.
    if (!password_slot_shown && i >= password_start) {
      password_slot_shown = true;
      if (password.isEmpty()) trace += password_mask;
      if (i >= request.size()) break;
    }
    if (is_secret(i)) {
      trace += password_mask;
      while (i < request.size() && is_secret(i)) ++i;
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

}  // namespace vx_cli
