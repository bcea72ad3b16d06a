#include "peer/scenario.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>

#include "peer/payload_builder.h"

namespace vx_peer {

namespace json = boost::json;

namespace {

std::string text_member(const json::object& object, const char* key, const std::string& fallback) {
  const json::value* value = object.if_contains(key);
  if (value == nullptr) return fallback;
  if (!value->is_string()) throw std::runtime_error(std::string("\"") + key + "\" must be a string");
  return std::string(value->get_string());
}

entry_action parse_action(const std::string& text) {
  if (text == "reply") return entry_action::reply;
  if (text == "close") return entry_action::close;
  if (text == "never_answer") return entry_action::never_answer;
  throw std::runtime_error("unknown action \"" + text + "\"");
}

scenario_entry parse_entry(const json::value& value) {
  if (!value.is_object()) throw std::runtime_error("an entry must be an object");
  const json::object& object = value.get_object();
  scenario_entry entry;
  entry.match = text_member(object, "match", "");
  entry.reply = text_member(object, "reply", "");
  entry.action = parse_action(text_member(object, "action", "reply"));
  if (const json::value* delay = object.if_contains("delay_ms")) {
    if (!delay->is_int64() || delay->get_int64() < 0) {
      throw std::runtime_error("\"delay_ms\" must be a non-negative integer");
    }
    entry.delay = std::chrono::milliseconds(delay->get_int64());
  }
  if (const json::value* close = object.if_contains("close_after_reply")) {
    if (!close->is_bool()) throw std::runtime_error("\"close_after_reply\" must be true or false");
    entry.close_after_reply = close->get_bool();
  }
  if (const json::value* payload = object.if_contains("payload")) {
    if (!payload->is_object()) throw std::runtime_error("\"payload\" must be an object");
    entry.payload = build_payload(payload->get_object());
  }
  return entry;
}

}  // namespace

const scenario_entry* scenario::find(const std::string& request) const {
  for (const scenario_entry& entry : entries) {
    if (request.compare(0, entry.match.size(), entry.match) == 0) return &entry;
  }
  return nullptr;
}

scenario parse_scenario(const std::string& json_text, const std::string& origin) {
  try {
    const json::value root = json::parse(json_text);
    if (!root.is_object()) throw std::runtime_error("the scenario must be a JSON object");
    const json::object& object = root.get_object();
    scenario result;
    const std::string on_connect = text_member(object, "on_connect", "answer");
    if (on_connect == "close_after_handshake") {
      result.on_connect = connect_action::close_after_handshake;
    } else if (on_connect != "answer") {
      throw std::runtime_error("unknown on_connect \"" + on_connect + "\"");
    }
    if (const json::value* entries = object.if_contains("entries")) {
      if (!entries->is_array()) throw std::runtime_error("\"entries\" must be an array");
      for (const json::value& entry : entries->get_array()) {
        result.entries.push_back(parse_entry(entry));
      }
    }
    return result;
  } catch (const std::exception& e) {
    throw std::runtime_error(origin + ": " + e.what());
  }
}

scenario load_scenario(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(path + ": cannot be opened");
  std::ostringstream text;
  text << file.rdbuf();
  return parse_scenario(text.str(), path);
}

}  // namespace vx_peer
