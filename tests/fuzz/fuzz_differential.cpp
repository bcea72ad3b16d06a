// The Qt-free client against its Qt-based oracle (tests/oracle): random
// reply texts, request texts, payloads, result values, argument lists,
// logging rules and text operations through both sides; the first
// difference in the bytes they produce stops the fuzzer with both versions
// on standard error. The first input byte picks what is fuzzed, the rest is
// read with FuzzedDataProvider.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include <QDebug>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "cli/command_line.h"
#include "cli/jsoncomposing.h"
#include "cli/request_trace.h"
#include "diagnostics/debug_quoting.h"
#include "diagnostics/logging_rules.h"
#include "diagnostics/message_log.h"
#include "records/wire_texts.h"
#include "replies/dispatch_order.h"
#include "replies/extraction.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/oracle/command_line.h"
#include "tests/oracle/differential.h"
#include "tests/oracle/extraction.h"
#include "tests/oracle/jsoncomposing.h"
#include "tests/oracle/traces.h"
#include "values/message_text.h"
#include "values/number_text.h"
#include "values/text_operations.h"

namespace {

using vx_values::text;
using vx_values::value;

// Printable ASCII stays as it is; every other byte, and the backslash itself, becomes \xHH, so a
// backslash in the data cannot pass for the start of an escape. For example, "a\n" is shown as
// "a\x0A".
std::string printable(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

// Returns at once when the byte strings match. Otherwise it prints both in printable form and
// aborts, which the fuzzer records as a crash, keeping the input that caused it.
void same(const char* what, const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return;
  std::fprintf(stderr, "== %s differs\n  qt-free: %s\n  oracle:  %s\n", what, printable(ours).c_str(),
               printable(theirs).c_str());
  std::abort();
}

// Texts as bytes for comparison: UTF-16 units, two bytes each.
std::string units_of(const text& t) { return std::string(reinterpret_cast<const char*>(t.data()), 2 * t.size()); }
// Reading utf16() directly keeps unpaired surrogates and NUL units, which a conversion to UTF-8
// would change or drop.
std::string units_of(const QString& q) {
  return std::string(reinterpret_cast<const char*>(q.utf16()), 2 * static_cast<std::size_t>(q.size()));
}
// The units are copied one for one into a QString, so both sides start from identical UTF-16.
QString qt_text(const text& t) { return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<int>(t.size())); }
// Decodes with Qt's own UTF-8 decoder, so malformed sequences in the oracle's input are handled
// the way Qt handles them.
QString qt_utf8(const std::string& b) { return QString::fromUtf8(b.data(), static_cast<int>(b.size())); }

// Pieces that make the interesting cases likely.
const char* const text_pieces[] = {
    ":SEPARATE:", ":PWD_SEPARATE:", ":", "-1", "-", " ", "\t", "%1", "%2", "%L1", "\x1b[", "0;32", ";", "m",
    "\xd9\xa3",       // ARABIC-INDIC DIGIT THREE
    "\xe2\x88\x92",   // MINUS SIGN
    "\xe3\x80\x80",   // IDEOGRAPHIC SPACE
    "\xef\xbb\xbf",   // BYTE ORDER MARK
    "\xe2\x80\xa8",   // LINE SEPARATOR
    "\xc2\xad",       // SOFT HYPHEN
    "\xf0\x9f\x98\x80", "\xed\xa0\x80", "\xc0\x80", "\xff", "\xe2\x82", "\x7f", "\"", "\\", "\n",
    "2", "3", "17", "99999999999", "admin", "secret", "Storage Element", "IMPORT/EXPORT",
    "INTERNAL SERVER ERROR", "WRONG RECORD ID:", "GET FILE LIST RECORD ID:", "GET ENTITIES DESC RECORD ID:",
};

// Takes between 0 and pieces_max pieces, each either a listed piece or a random string of up to 16
// bytes. It stops early when the input runs out, so a short input yields a short or empty string.
std::string random_bytes(FuzzedDataProvider& in, std::size_t pieces_max = 12) {
  std::string out;
  const std::size_t pieces = in.ConsumeIntegralInRange<std::size_t>(0, pieces_max);
  for (std::size_t i = 0; i < pieces && in.remaining_bytes() > 0; ++i) {
    if (in.ConsumeBool()) {
      out += in.PickValueInArray(text_pieces);
    } else {
      out += in.ConsumeRandomLengthString(16);
    }
  }
  return out;
}

// Appends up to 24 items; ascii_only forces every item to case 0. Case 2 may give any 16-bit unit,
// including an unpaired surrogate. The last case draws from a range that straddles the whole
// surrogate block and its edges.
text random_units(FuzzedDataProvider& in, bool ascii_only = false) {
  text out;
  const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 24);
  for (std::size_t i = 0; i < count && in.remaining_bytes() > 0; ++i) {
    switch (ascii_only ? 0 : in.ConsumeIntegralInRange(0, 3)) {
      case 0: out += static_cast<char16_t>(in.ConsumeIntegralInRange(0, 0x7F)); break;
      // A piece decoded from UTF-8 may add several units, or a replacement for its malformed
      // bytes.
      case 1: out += vx_values::from_utf8(in.PickValueInArray(text_pieces)); break;
      case 2: out += static_cast<char16_t>(in.ConsumeIntegral<std::uint16_t>()); break;
      default: out += static_cast<char16_t>(in.ConsumeIntegralInRange(0xD7F0, 0xE010)); break;
    }
  }
  return out;
}

// A reply that starts with a keyword of the dispatch order more often than not.
std::string random_reply(FuzzedDataProvider& in) {
  std::string reply;
  if (in.ConsumeBool()) {
    const auto& order = VXGUI::dispatch_order();
    // The index lies in 0 to size()-1, so every entry of the dispatch order can be picked.
    const VXGUI::dispatch_test& test = order[in.ConsumeIntegralInRange<std::size_t>(0, order.size() - 1)];
    reply = test.keyword;
  }
  return vx_fuzz::reply_text(reply + random_bytes(in));
}

// The list includes an empty key and a key containing '.', which property_tree treats as a path
// separator in lookups by path.
const char* const tree_keys[] = {"",      "Files",     "filename",      "owner",   "size",
                                 "date",  "time",      "permissions",   "device",  "file_path",
                                 "id",    "type",      "repository_id", "email",   "name",
                                 "path",  "full_name", "repository_created_at", "updated_at", "x.y"};

// At depth 0 the node is always a leaf with a value. Above that, it gets a value on a coin toss
// and up to four children, whose keys are listed keys or random bytes. Each child recurses with
// depth-1, so depth bounds the nesting.
boost::property_tree::ptree random_tree(FuzzedDataProvider& in, int depth) {
  boost::property_tree::ptree node;
  if (depth == 0 || in.ConsumeBool()) node.put_value(random_bytes(in, 2));
  if (depth == 0) return node;
  const int children = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < children && in.remaining_bytes() > 0; ++i) {
    std::string key = in.ConsumeBool() ? std::string(in.PickValueInArray(tree_keys)) : random_bytes(in, 1);
    node.push_back({key, random_tree(in, depth - 1)});
  }
  return node;
}

// A node with the keys a row reads, some of them missing now and then.
boost::property_tree::ptree complete_node(FuzzedDataProvider& in) {
  boost::property_tree::ptree node;
  // Each key is kept unless a draw from 0 to keep_odds gives 0. With keep_odds 1, about half the
  // keys are dropped; with 16, about one in seventeen.
  const int keep_odds = in.ConsumeIntegralInRange(1, 16);
  for (const char* key : tree_keys) {
    // The empty key and the dotted key are left out here, so these nodes carry only plain keys.
    if (*key != '\0' && std::strchr(key, '.') == nullptr && in.ConsumeIntegralInRange(0, keep_odds) != 0) {
      node.push_back({key, boost::property_tree::ptree(random_bytes(in, 2))});
    }
  }
  return node;
}

// Up to four children with empty or random keys. A draw of 1 to 3 out of 0 to 3 gives a complete
// node, and 0 gives a random tree of depth 2.
boost::property_tree::ptree random_list_tree(FuzzedDataProvider& in) {
  boost::property_tree::ptree tree;
  const int nodes = in.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < nodes && in.remaining_bytes() > 0; ++i) {
    tree.push_back({in.ConsumeBool() ? "" : random_bytes(in, 1),
                    in.ConsumeIntegralInRange(0, 3) != 0 ? complete_node(in) : random_tree(in, 2)});
  }
  return tree;
}

// Between zero and five strings, each of up to four pieces.
std::vector<std::string> random_texts(FuzzedDataProvider& in) {
  std::vector<std::string> texts(in.ConsumeIntegralInRange(0, 5));
  for (std::string& t : texts) t = random_bytes(in, 4);
  return texts;
}

vx_lsscsi random_device(FuzzedDataProvider& in) {
  static const char* const types[] = {"mediumx", "tape", "disk", "-"};
  vx_lsscsi d;
  // The second argument is one of the four listed type names or random bytes, chosen by a coin
  // toss.
  d.set(random_bytes(in, 2), in.ConsumeBool() ? in.PickValueInArray(types) : random_bytes(in, 2),
        random_bytes(in, 1), random_bytes(in, 1), random_bytes(in, 1), random_bytes(in, 1), random_bytes(in, 1),
        random_bytes(in, 1));
  return d;
}

vxm_payloads random_payloads(FuzzedDataProvider& in) {
  vxm_payloads p;
  p.header_labels = random_texts(in);
  p.resource_list = random_texts(in);
  p.restore_parameters = random_texts(in);
  p.backup_parameters = random_texts(in);
  for (std::string& path : random_texts(in)) p.catalog.push_back({path, 0});
  p.crypto_algorithms = random_texts(in);
  p.cloud_bucket_list = random_texts(in);
  p.backup_resources = random_texts(in);
  // The file listing gets either a "Files" child holding list-shaped nodes or an arbitrary tree,
  // so both the expected shape and stray shapes reach the row code.
  if (in.ConsumeBool()) {
    p.file_listing.add_child("Files", random_list_tree(in));
  } else {
    p.file_listing = random_tree(in, 3);
  }
  p.entities_desc = random_tree(in, 3);
  p.granular_restore_files = random_list_tree(in);
  p.email_users = random_list_tree(in);
  p.mailbox_folders = random_list_tree(in);
  p.mailbox_messages = random_list_tree(in);
  for (int i = in.ConsumeIntegralInRange(0, 5); i > 0; --i) p.lsscsi_devices.push_back(random_device(in));
  for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) {
    vx_ext_lsscsi changer;
    changer.Get_medium() = random_device(in);
    for (int j = in.ConsumeIntegralInRange(0, 3); j > 0; --j) changer.Get_drives()[random_bytes(in, 1)] = random_device(in);
    p.ext_lsscsi_devices.push_back(changer);
  }
  p.mtx_status = random_texts(in);
  for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) p.cloud_info.emplace_back(random_bytes(in, 2), random_bytes(in, 2));
  p.task_log = random_bytes(in, 24);
  p.health_check_results = random_bytes(in, 4);
  return p;
}

void replies(FuzzedDataProvider& in, bool with_payloads) {
  const std::string reply = random_reply(in);
  const std::string request = random_bytes(in, 4);
  const vxm_payloads payloads = with_payloads ? random_payloads(in) : vxm_payloads();
  // The result is empty when both sides produce the same bytes; any text it returns is reported as
  // the difference.
  const std::string difference = vx_differential::difference(reply, request, payloads);
  same("interpretation", difference, "");
}

// The same value on both sides: ours and the variant the oracle converts.
struct twin {
  // The value built by the code under test.
  value ours;
  // The same value as the variant the oracle takes.
  QVariant theirs;
};

double random_double(FuzzedDataProvider& in) {
  static const double specials[] = {0.0, -0.0, 1e20, 1e21, 1e-5, 1e-4, 18446744073709551616.0,
                                    9007199254740993.0, 5e-324, 1.7976931348623157e308,
                                    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(), 0.1, 123456789012.5};
  // Each of the four sources is chosen by one draw: a listed special value, a raw bit pattern, a
  // converted 64-bit integer, or a scaled 32-bit integer.
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.PickValueInArray(specials);
    case 1: {
      const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
      double d;
      // Copying the bits with memcpy turns any 64-bit pattern, including NaN payloads and
      // subnormals, into a double.
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    case 2: return static_cast<double>(in.ConsumeIntegral<std::int64_t>());
    // ldexp gives the integer times 2 to the power of an exponent from -80 to 80.
    default: return std::ldexp(static_cast<double>(in.ConsumeIntegral<std::int32_t>()), in.ConsumeIntegralInRange(-80, 80));
  }
}

twin random_twin(FuzzedDataProvider& in, int depth) {
  // Only depth above 0 allows cases 7 to 9, the lists and maps, so the recursion ends once depth
  // reaches 0.
  switch (in.ConsumeIntegralInRange(0, depth > 0 ? 9 : 6)) {
    case 0: return {value(), QVariant()};
    case 1: {
      const bool b = in.ConsumeBool();
      return {value(b), QVariant(b)};
    }
    case 2: {
      const int i = in.ConsumeIntegral<int>();
      return {value(i), QVariant(i)};
    }
    case 3: {
      const unsigned u = in.ConsumeIntegral<unsigned>();
      return {value(u), QVariant(u)};
    }
    case 4: {
      const double d = random_double(in);
      return {value(d), QVariant(d)};
    }
    case 5: {
      const text t = random_units(in);
      return {value(t), QVariant(qt_text(t))};
    }
    case 6: {
      const std::string b = random_bytes(in, 4);
      return {value(vx_values::byte_string{b}), QVariant(QByteArray(b.data(), static_cast<int>(b.size())))};
    }
    case 7: {
      vx_values::text_list ours;
      QStringList theirs;
      // Each element goes to both lists from the same units, so the two sides stay equal element
      // by element.
      for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        ours.push_back(random_units(in));
        theirs << qt_text(ours.back());
      }
      return {value(ours), QVariant(theirs)};
    }
    case 8: {
      vx_values::value_list ours;
      QVariantList theirs;
      for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        twin element = random_twin(in, depth - 1);
        ours.push_back(std::move(element.ours));
        theirs << element.theirs;
      }
      return {value(std::move(ours)), QVariant(theirs)};
    }
    default: {
      vx_values::value_map ours;
      QVariantMap theirs;
      for (int i = in.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        const text key = random_units(in);
        twin element = random_twin(in, depth - 1);
        ours[key] = std::move(element.ours);
        theirs[qt_text(key)] = element.theirs;
      }
      return {value(std::move(ours)), QVariant(theirs)};
    }
  }
}

void documents(FuzzedDataProvider& in) {
  // Draws a reply code from 0 to 2 and casts it to both enum types, so each side gets the same
  // numeric value.
  const auto reply = static_cast<VXGUI::ServerReply>(in.ConsumeIntegralInRange(0, 2));
  twin payload = random_twin(in, 3);
  // The oracle's document is computed before payload.ours is moved into the call below.
  const std::string theirs =
      qt_oracle::composeJsonFromResultPair({static_cast<qt_oracle::ServerReply>(reply), payload.theirs}).toStdString();
  same("document", VXGUI::composeJsonFromResultPair({reply, std::move(payload.ours)}), theirs);
}

// The request trace of a random argument list, and what the request is.
void traces(FuzzedDataProvider& in) {
  // Up to six arguments, each of up to three pieces.
  std::vector<std::string> arguments(in.ConsumeIntegralInRange(0, 6));
  for (std::string& a : arguments) a = random_bytes(in, 3);
  vx_values::text_list ours;
  QStringList theirs;
  for (const std::string& a : arguments) {
    ours.push_back(vx_values::from_utf8(a));
    theirs << qt_utf8(a);
  }
  // The two classifications are compared as integers.
  same("classification", std::to_string(static_cast<int>(vx_cli::classify(ours))),
       std::to_string(static_cast<int>(qt_oracle::classify(theirs))));
  // The steps below index the fourth argument, so lists shorter than four end here.
  if (arguments.size() < 4) return;
  same("request", vx_values::to_utf8(vx_cli::compose_request(ours)), qt_oracle::compose_request(theirs).toUtf8().toStdString());
  // The oracle reads past the end of the request (and crashes) when the
  // user name spans the place of an empty password: the sound trace has no
  // counterpart there.
  const text request = vx_cli::compose_request(ours);
  // This is the offset where the password would start in the request. For example, with arguments
  // of 2 and 4 units and a separator of s units, it is 6+s.
  const std::size_t password_at =
      ours[1].size() + ours[2].size() + std::char_traits<char>::length(vx_wire::item_separator);
  bool oracle_faults = false;
  // Only an empty password with a non-empty user name is checked. Each occurrence of the user name
  // is tested for straddling password_at; one at offset 5 and 4 units long straddles a password_at
  // of 7, because 5 < 7 and 9 > 7.
  if (ours[3].empty() && !ours[2].empty()) {
    for (std::size_t at = request.find(ours[2]); at != text::npos; at = request.find(ours[2], at + 1)) {
      oracle_faults = oracle_faults || (at < password_at && at + ours[2].size() > password_at);
    }
  }
  std::string written;
  const vx_diagnostics::message_route route(
      [&](vx_diagnostics::message_type, std::string_view line) { written += line; });
  // The trace is written, and waited for, even when the comparison is then skipped, so our side
  // still runs on that input.
  vx_cli::request_trace(route, vx_cli::masked_request(ours)).wait();
  if (oracle_faults) return;
  // oracle_messages returns whatever the oracle's trace wrote while the lambda ran.
  same("request trace", written,
       vx_differential::oracle_messages([&] { qt_oracle::write_request_trace(qt_oracle::masked_request(theirs)); }));
}

// The pieces include both spellings of the section header, a foreign section, parts of "default",
// an ideographic space, and '%' and '\' characters.
const char* const rule_pieces[] = {"default", "*", ".debug", ".info", ".warning", ".critical", "=", "true",
                                   "false", " ", "\n", "[Rules]", "[rules]", "[x]", ";", "qt", "def", "ult",
                                   "\t", "\xe3\x80\x80", "%", "\\"};

void rules(FuzzedDataProvider& in) {
  std::string rules;
  for (int i = in.ConsumeIntegralInRange(0, 12); i > 0 && in.remaining_bytes() > 0; --i) {
    rules += in.ConsumeBool() ? std::string(in.PickValueInArray(rule_pieces)) : in.ConsumeRandomLengthString(4);
  }
  vx_diagnostics::message_filter ours;
  // Passing true matches setFilterRules, whose text needs no [Rules] header.
  ours.apply(rules, true);
  QLoggingCategory::setFilterRules(qt_utf8(rules));
  // The default category is the one that rules naming "default" address.
  QLoggingCategory* category = QLoggingCategory::defaultCategory();
  const std::string theirs{category->isDebugEnabled() ? 'd' : '-', category->isInfoEnabled() ? 'i' : '-',
                           category->isWarningEnabled() ? 'w' : '-', category->isCriticalEnabled() ? 'c' : '-'};
  // Qt's filter rules are process-wide, so clearing them keeps each input independent of the one
  // before.
  QLoggingCategory::setFilterRules(QString());
  using vx_diagnostics::message_type;
  const std::string mine{ours.enabled(message_type::debug) ? 'd' : '-', ours.enabled(message_type::info) ? 'i' : '-',
                         ours.enabled(message_type::warning) ? 'w' : '-',
                         ours.enabled(message_type::critical) ? 'c' : '-'};
  same(("rules \"" + rules + "\"").c_str(), mine, theirs);
}

void text_operations(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: {
      const std::string bytes = random_bytes(in);
      const text ours = vx_values::from_utf8(bytes);
      // Both Qt decoders are compared against the single decoding of ours, which expects the
      // process's local 8-bit codec to decode as UTF-8.
      same("UTF-8 decoding", units_of(ours), units_of(qt_utf8(bytes)));
      same("local 8-bit decoding", units_of(ours),
           units_of(QString::fromLocal8Bit(bytes.data(), static_cast<int>(bytes.size()))));
      break;
    }
    case 1: {
      const text units = random_units(in);
      same("UTF-8 encoding", vx_values::to_utf8(units), qt_text(units).toUtf8().toStdString());
      break;
    }
    case 2: {
      const text units = random_units(in);
      bool ok = false;
      const int theirs = qt_text(units).toInt(&ok);
      const auto ours = vx_values::parse_int(units);
      same("integer", ours ? std::to_string(*ours) : "none", ok ? std::to_string(theirs) : "none");
      // When parsing fails, Qt's toInt must also have returned 0.
      if (!ok) same("integer failure", "0", std::to_string(theirs));
      break;
    }
    case 3: {
      const text units = random_units(in);
      QString theirs;
      // QDebug in nospace mode writes a QString in quotes with escapes; quoted must match it unit
      // for unit.
      QDebug(&theirs).nospace() << qt_text(units);
      same("quoting", units_of(vx_diagnostics::quoted(units)), units_of(theirs));
      break;
    }
    case 4: {
      const text whole = random_units(in);
      const text separator = random_units(in);
      const bool keep = in.ConsumeBool();
      std::string ours;
      for (const text& part : vx_values::split(whole, separator, keep ? vx_values::empty_parts::keep
                                                                     : vx_values::empty_parts::skip)) {
        // Each part is followed by '|', so empty parts and the number of parts both show in the
        // comparison.
        ours += units_of(part) + '|';
      }
      std::string theirs;
      for (const QString& part :
           qt_text(whole).split(qt_text(separator), keep ? Qt::KeepEmptyParts : Qt::SkipEmptyParts)) {
        theirs += units_of(part) + '|';
      }
      same("split", ours, theirs);
      // Negative section bounds count from the end, as QString::section does.
      const int first = in.ConsumeIntegralInRange(-4, 4);
      const int last = in.ConsumeIntegralInRange(-4, 4);
      // Section and replace are checked only with a non-empty separator.
      if (!separator.empty()) {
        same("section", units_of(vx_values::section(whole, separator, first, last)),
             units_of(qt_text(whole).section(qt_text(separator), first, last)));
        const text after = random_units(in);
        same("replace", units_of(vx_values::replace_all(whole, separator, after)),
             units_of(qt_text(whole).replace(qt_text(separator), qt_text(after))));
      }
      // The position can exceed the text's length, which exercises mid past the end.
      const std::size_t position = in.ConsumeIntegralInRange<std::size_t>(0, 30);
      same("mid", units_of(vx_values::mid(whole, position)), units_of(qt_text(whole).mid(static_cast<int>(position))));
      break;
    }
    case 5: {
      // Messages are ASCII; the values are anything.
      const text message = random_units(in, true) + u"%" + random_units(in, true);
      const text first = random_units(in);
      const text second = random_units(in);
      same("arg", units_of(vx_values::arg(message, first)), units_of(qt_text(message).arg(qt_text(first))));
      same("args", units_of(vx_values::args(message, {first, second})),
           units_of(qt_text(message).arg(qt_text(first), qt_text(second))));
      // "%L1" would group the digits by the locale's rules; no message asks
      // for that.
      const long long number = in.ConsumeIntegral<int>();
      if (!vx_values::contains(message, u"%L")) {
        same("arg number", units_of(vx_values::arg(message, number)), units_of(qt_text(message).arg(number)));
      }
      break;
    }
    case 6: {
      // A task log loses its colour sequences as the row writes it.
      vxm_payloads payloads;
      payloads.task_log = random_bytes(in, 24);
      // Only the task log is filled, and the reply keyword selects the row that writes it; the
      // request is empty.
      same("colour escapes", vx_differential::difference("SEND SERVER TASK LOG", "", payloads), "");
      break;
    }
    default: {
      const std::string reply = random_reply(in);
      same("reply trace",
           [&] {
             std::string written;
             const vx_diagnostics::message_route route(
                 [&](vx_diagnostics::message_type, std::string_view line) { written += line; });
             // The trace is built the way a received reply is logged: the label followed by the
             // quoted reply, sent at debug level.
             route.debug(u"From server:  " + vx_diagnostics::quoted(vx_values::from_utf8(reply)));
             return written;
           }(),
           vx_differential::oracle_messages([&] { qt_oracle::write_reply_trace(reply); }));
    }
  }
}

}  // namespace

// This runs once before any input. The variables are removed so Qt reads only the rules set by the
// fuzzer.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The rules under test are the fuzzed ones, not the environment's.
  for (const char* variable : {"QT_LOGGING_RULES", "QT_LOGGING_CONF", "QT_MESSAGE_PATTERN"}) ::unsetenv(variable);
  // By default every Qt message is dropped, so Qt's output does not fill standard error between
  // comparisons.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Draws 0 to 4 select their own target, while both 5 and 6 go to the text operations, which
  // therefore get two shares in seven.
  switch (in.ConsumeIntegralInRange(0, 6)) {
    case 0: replies(in, false); break;
    case 1: replies(in, true); break;
    case 2: documents(in); break;
    case 3: traces(in); break;
    case 4: rules(in); break;
    default: text_operations(in); break;
  }
  return 0;
}
