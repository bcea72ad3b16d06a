/*
 * Reads a scenario file and turns its JSON into a scenario whose entries are fully built at load
 * time, payloads included, so a bad payload or raw_body_file fails before the peer serves
 * anything. Each parsing layer rethrows with its own context, so a message starts with the path,
 * then names the entry, then adds "payload:". For each request, find later picks the first entry
 * whose match is a prefix of it.
 */
#include "peer/scenario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>

#include <boost/json/serialize.hpp>
#include <boost/json/stream_parser.hpp>
#include <boost/json/value.hpp>

#include "config/file_io.h"
#include "peer/payload_builder.h"

namespace vx_peer {

namespace json = boost::json;

namespace {

std::string text_member(const json::object& object, const char* key, const std::string& fallback) {
  const json::value* value = object.if_contains(key);
  // A missing key yields the fallback, but an explicit null or number throws instead of falling
  // back.
  if (value == nullptr) return fallback;
  if (!value->is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a string");
  return std::string(value->get_string());
}

void refuse_unknown_fields(const json::object& object, std::initializer_list<const char*> known) {
  for (const auto& member : object) {
    bool is_known = false;
    for (const char* key : known) is_known = is_known || member.key() == key;
    if (is_known) continue;
    std::string list;
    for (const char* key : known) list += (list.empty() ? "" : ", ") + std::string(key);
    // The first unknown key is reported, serialized as a JSON string so that quotes and control
    // characters stay visible, followed by every known key.
    throw std::runtime_error("unknown field " + json::serialize(json::string(member.key())) + " (known: " + list +
                             ")");
  }
}

entry_action parse_action(const std::string& text) {
  if (text == "reply") return entry_action::reply;
  if (text == "close") return entry_action::close;
  if (text == "never_answer") return entry_action::never_answer;
  throw std::runtime_error("unknown action \"" + text + "\"");
}

// The timer counts nanoseconds in 64 bits: a longer delay overflowed into
// one in the past, and the peer answered at once. Longer ones now wait as
// long as the timer can, which is for ever to any test.
std::chrono::milliseconds delay_of(const json::value& value) {
  constexpr auto longest =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::duration::max());
  std::uint64_t milliseconds = 0;
  // Integers above the int64 range parse as uint64 and take the second branch; negative integers
  // and non-integers such as 1.5 or "10" throw.
  if (value.is_int64() && value.get_int64() >= 0) {
    milliseconds = static_cast<std::uint64_t>(value.get_int64());
  } else if (value.is_uint64()) {
    milliseconds = value.get_uint64();
  } else {
    throw std::runtime_error("\"delay_ms\" must be a non-negative integer");
  }
  // Any count at or above the clock's largest duration, expressed in milliseconds, is clamped to
  // exactly that duration.
  if (milliseconds >= static_cast<std::uint64_t>(longest.count())) return longest;
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(milliseconds));
}

scenario_entry parse_entry(const json::value& value) {
  if (!value.is_object()) throw std::runtime_error("an entry must be an object");
  const json::object& object = value.get_object();
  refuse_unknown_fields(object, {"match", "reply", "action", "delay_ms", "close_after_reply", "payload"});
  scenario_entry entry;
  // An absent match is the empty string, which find treats as a prefix of every request, so such
  // an entry catches everything that no earlier entry matched.
  entry.match = text_member(object, "match", "");
  entry.reply = text_member(object, "reply", "");
  // With these defaults, {"match": "X"} alone answers X with an empty reply text and no payload.
  entry.action = parse_action(text_member(object, "action", "reply"));
  if (const json::value* delay = object.if_contains("delay_ms")) entry.delay = delay_of(*delay);
  if (const json::value* close = object.if_contains("close_after_reply")) {
    if (!close->is_bool()) throw std::runtime_error("\"close_after_reply\" must be true or false");
    entry.close_after_reply = close->get_bool();
  }
  if (const json::value* payload = object.if_contains("payload")) {
    if (!payload->is_object()) throw std::runtime_error("\"payload\" must be an object");
    try {
      entry.payload = build_payload(payload->get_object());
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("payload: ") + e.what());
    }
  }
  return entry;
}

// "entry 2 (match \"KILL\")", counted from 1 as a reader counts them.
std::string entry_name(std::size_t index, const json::value& value) {
  std::string name = "entry " + std::to_string(index + 1);
  if (value.is_object()) {
    const json::value* match = value.get_object().if_contains("match");
    // Serializing the match keeps its quotes and escapes; a non-object entry, or one without a
    // string match, is named by its number alone.
    if (match != nullptr && match->is_string()) name += " (match " + json::serialize(*match) + ")";
  }
  return name;
}

// "line L, column C" of byte `offset`, both counted from 1; a column counts
// characters, not the bytes of their UTF-8 sequences.
std::string position_of(const std::string& text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++line;
      column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The JSON document of the text; a syntax error names its line and column.
json::value parse_json(const std::string& text) {
  json::stream_parser parser;
  boost::system::error_code error;
  // write returns how many bytes it consumed before an error, and that count becomes the reported
  // position; finish catches a document that is merely incomplete, such as "{" alone, which is
  // reported at the end of the text.
  const std::size_t consumed = parser.write(text.data(), text.size(), error);
  if (!error) parser.finish(error);
  // error.message() alone: what() adds the library's source location.
  if (error) throw std::runtime_error(position_of(text, consumed) + ": " + error.message());
  return parser.release();
}

}  // namespace

const scenario_entry* scenario::find(const std::string& request) const {
  for (const scenario_entry& entry : entries) {
    // Prefix match in file order: with entries "GET" then "GET_ALL", the request "GET_ALL x" takes
    // the first, so longer matches must come earlier. The pointer refers into entries.
    if (request.compare(0, entry.match.size(), entry.match) == 0) return &entry;
  }
  return nullptr;
}

scenario parse_scenario(const std::string& json_text, const std::string& origin) {
  try {
    const json::value root = parse_json(json_text);
    if (!root.is_object()) throw std::runtime_error("the scenario must be a JSON object");
    const json::object& object = root.get_object();
    refuse_unknown_fields(object, {"on_connect", "entries"});
    scenario result;
    const std::string on_connect = text_member(object, "on_connect", "answer");
    if (on_connect == "close_after_handshake") {
      result.on_connect = connect_action::close_after_handshake;
    } else if (on_connect != "answer") {
      throw std::runtime_error("unknown on_connect \"" + on_connect + "\"");
    }
    // Without "entries" nothing matches, and the session answers every request with its
    // unknown-request reply.
    if (const json::value* entries = object.if_contains("entries")) {
      if (!entries->is_array()) throw std::runtime_error("\"entries\" must be an array");
      const json::array& list = entries->get_array();
      for (std::size_t i = 0; i < list.size(); ++i) {
        try {
          result.entries.push_back(parse_entry(list[i]));
        } catch (const std::exception& e) {
          throw std::runtime_error(entry_name(i, list[i]) + ": " + e.what());
        }
      }
    }
    return result;
  } catch (const std::exception& e) {
    // Every error, including the entry and payload prefixes added inside, gains the origin as its
    // first part.
    throw std::runtime_error(origin + ": " + e.what());
  }
}

scenario load_scenario(const std::string& path) {
  const velarion::file_descriptor file(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) throw std::runtime_error(path + ": cannot be opened: " + std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) throw std::runtime_error(path + ": " + std::strerror(errno));
  if (S_ISDIR(status.st_mode)) throw std::runtime_error(path + ": a directory, not a scenario file");
  // A device (/dev/zero, say) could be read for ever.
  if (!S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) {
    throw std::runtime_error(path + ": not a regular file or a pipe");
  }
  std::string text;
  char buffer[65536];
  // Reads to end of file in 64 KiB steps, so pipes and sockets, whose size fstat does not give,
  // are read whole; a read interrupted by EINTR is retried.
  while (true) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      throw std::runtime_error(path + ": cannot be read: " + std::strerror(errno));
    }
  }
  return parse_scenario(text, path);
}

}  // namespace vx_peer
