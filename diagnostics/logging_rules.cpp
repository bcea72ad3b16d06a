/*
 * Folds Qt-style logging rules from files and the environment into a message_filter, which holds
 * one on/off flag per message type. filter_from_environment locates the files, and read_rules_file
 * loads each one only if it is a bounded regular file. apply parses the lines: section headers
 * decide whether lines count, and each valid "pattern = true|false" becomes a rule through
 * make_rule. Each rule is tested against the single category "default" for all four types. Later
 * lines and later apply calls overwrite earlier flags, so the order of calls sets precedence.
 */
#include "diagnostics/logging_rules.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "values/text.h"
#include "values/text_operations.h"
#include "values/unicode_properties.h"

namespace vx_diagnostics {

namespace {

using vx_values::text;
using vx_values::text_view;

// The only category this program's messages carry.
constexpr std::u16string_view default_category = u"default";

// Narrows the view without copying, so the result points into the storage of `t`.
text_view trimmed(text_view t) {
  while (!t.empty() && vx_values::is_space(t.front())) t.remove_prefix(1);
  while (!t.empty() && vx_values::is_space(t.back())) t.remove_suffix(1);
  return t;
}

// Only A–Z are folded, so `lower_ascii` must already be lower case; "RULES" and "Rules" both match
// "rules".
bool equals_ignoring_ascii_case(text_view a, std::u16string_view lower_ascii) {
  if (a.size() != lower_ascii.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t c = a[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != lower_ascii[i]) return false;
  }
  return true;
}

// A parsed rule: an optional type restriction, how its category text is compared with a name, and
// the flag it sets.
struct rule {
  enum class match { whole, prefix, suffix, inner };
  std::optional<message_type> type;  // none: every type
  match how = match::whole;
  text category;
  bool enable = false;

  bool covers(message_type t, text_view name) const {
    if (type && *type != t) return false;
    switch (how) {
      case match::whole: return name == category;
      case match::prefix: return vx_values::starts_with(name, category);
      case match::suffix:
        // Suffix match: "*ult" leaves category "ult", which covers "default".
        return name.size() >= category.size() && name.substr(name.size() - category.size()) == category;
      case match::inner: return vx_values::contains(name, category);
    }
    return false;
  }
};

// The rule that `pattern` (without its value) makes, or none when a '*'
// stands anywhere but at its ends.
std::optional<rule> make_rule(text_view pattern, bool enable) {
  rule r;
  r.enable = enable;
  // The type suffix is stripped first, so "def*.debug" leaves "def*" for the wildcard step; at
  // most one suffix is taken.
  static constexpr std::pair<std::u16string_view, message_type> suffixes[] = {
      {u".debug", message_type::debug},
      {u".info", message_type::info},
      {u".warning", message_type::warning},
      {u".critical", message_type::critical}};
  for (const auto& [suffix, type] : suffixes) {
    if (pattern.size() >= suffix.size() && pattern.substr(pattern.size() - suffix.size()) == suffix) {
      pattern.remove_suffix(suffix.size());
      r.type = type;
      break;
    }
  }
  if (pattern.find(u'*') != text_view::npos) {
    const bool open_end = !pattern.empty() && pattern.back() == u'*';
    if (open_end) pattern.remove_suffix(1);
    const bool open_start = !pattern.empty() && pattern.front() == u'*';
    if (open_start) pattern.remove_prefix(1);
    // A '*' still present after one is removed from each end lies inside the name, as in "de*ult",
    // so the line is dropped. For "*" only the end '*' is removed, leaving an empty category
    // matched as a prefix.
    if (pattern.find(u'*') != text_view::npos) return std::nullopt;
    r.how = open_end && open_start ? rule::match::inner
            : open_end             ? rule::match::prefix
                                   : rule::match::suffix;
  }
  r.category = text(pattern);
  return r;
}

bool is_regular_file(const std::string& path) {
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The content of the rule file `path`, when it is a regular file of at most
// rules_file_max_bytes. Anything else (a FIFO that no one writes, a device
// that never ends) would hold the first message back or grow the program
// without bound, so it counts as no file; opening never waits.
std::optional<std::string> read_rules_file(const std::string& path) {
  // Checked by path before opening so that a FIFO is not opened; O_NONBLOCK covers a path swapped
  // between the two calls, and fstat re-checks the opened descriptor.
  if (!is_regular_file(path)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> content;
  struct stat s {};
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_size >= 0 &&
      static_cast<unsigned long long>(s.st_size) <= rules_file_max_bytes) {
    // One byte more than the limit is requested, so growth during reading shows: 65537 bytes read
    // means too large.
    std::string bytes(rules_file_max_bytes + 1, '\0');
    std::size_t size = 0;
    while (size < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
      // An interrupted read is retried; any other error or end of file stops the loop.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      size += static_cast<std::size_t>(n);
    }
    // A file that grew past the bound meanwhile is not read either.
    if (size <= rules_file_max_bytes) content = bytes.substr(0, size);
  }
  ::close(fd);
  return content;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The per-user file first, then the system-wide ones.
std::optional<std::string> qtlogging_ini() {
  const std::string file = "/QtProject/qtlogging.ini";
  std::string user_dir = environment("XDG_CONFIG_HOME");
  if (user_dir.empty()) {
    std::string home = environment("HOME");
    if (home.empty()) home = "/";
    user_dir = home + "/.config";
  }
  std::vector<std::string> dirs{user_dir};
  const std::string system_dirs = environment("XDG_CONFIG_DIRS");
  if (system_dirs.empty()) {
    dirs.push_back("/etc/xdg");
  } else {
    std::size_t start = 0;
    while (true) {
      // Splits on each ':'; the last piece runs to the end because substr with npos takes the
      // rest. "/a:/b" yields "/a" and "/b".
      const std::size_t colon = system_dirs.find(':', start);
      dirs.push_back(system_dirs.substr(start, colon - start));
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  for (const std::string& dir : dirs) {
    // The first directory holding a regular file wins, so the user's file hides the system-wide
    // ones.
    if (is_regular_file(dir + file)) return dir + file;
  }
  return std::nullopt;
}

}  // namespace

void message_filter::apply(std::string_view rules, bool implicit_section) {
  const text all = vx_values::from_utf8(rules);
  bool in_rules = implicit_section;
  // Each line is trimmed before any test, so " [Rules] " and "  ; note" are recognised.
  for (const text& raw_line : vx_values::split(all, u"\n")) {
    const text_view line = trimmed(raw_line);
    if (!line.empty() && line.front() == u';') continue;
    if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
      // Every bracketed line sets the section state: "[rules]" enters it and "[General]" leaves
      // it, even when the text started inside it.
      in_rules = equals_ignoring_ascii_case(trimmed(line.substr(1, line.size() - 2)), u"rules");
      continue;
    }
    if (!in_rules) continue;
    const std::size_t equals = line.find(u'=');
    // Exactly one '=' is required; "a=b=true" is skipped.
    if (equals == text_view::npos || line.rfind(u'=') != equals) continue;
    const text_view value = trimmed(line.substr(equals + 1));
    // The comparison is case-sensitive, so "True" is ignored.
    if (value != u"true" && value != u"false") continue;
    const std::optional<rule> r = make_rule(trimmed(line.substr(0, equals)), value == u"true");
    if (!r) continue;
    // Only the flags whose type the rule covers change: "default.debug=false" clears debug alone,
    // while "def*=false" clears all four.
    for (const message_type type :
         {message_type::debug, message_type::info, message_type::warning, message_type::critical}) {
      if (r->covers(type, default_category)) enabled_[static_cast<int>(type)] = r->enable;
    }
  }
}

message_filter filter_from_environment() {
  message_filter filter;
  if (const auto ini = qtlogging_ini()) {
    // Files count only inside a [Rules] section, hence false here.
    if (const auto content = read_rules_file(*ini)) filter.apply(*content, false);
  }
  const std::string conf = environment("QT_LOGGING_CONF");
  if (!conf.empty()) {
    if (const auto content = read_rules_file(conf)) filter.apply(*content, false);
  }
  std::string rules = environment("QT_LOGGING_RULES");
  // ';' becomes a line break so the variable goes through the same line parser; "a=false;b=true"
  // gives two lines.
  for (char& c : rules) {
    if (c == ';') c = '\n';
  }
  if (!rules.empty()) filter.apply(rules, true);
  return filter;
}

}  // namespace vx_diagnostics
