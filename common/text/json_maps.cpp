/*
 * Parses JSON text with Boost.JSON into a map of member texts, and walks nested objects by
 * reparsing each selected member's text; a failure is logged and the partial or empty map
 * returned.
 */
#include "common/text/json_maps.h"

#include <exception>
#include <new>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>
#include <boost/system/system_error.hpp>

#include "logging/log_wrapper.h"

namespace velarion_common {

namespace {

std::string without_quotes(std::string text) {
  // A lone quote character counts as both ends and gives the empty text.
  if (!text.empty() && text.front() == '"' && text.back() == '"') return text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  return text;
}

}  // namespace

std::map<std::string, std::string> parse_json_string_map(const std::string& json) {
  std::map<std::string, std::string> members;
  try {
    boost::json::parse_options options;
    options.max_depth = 32;
    options.allow_comments = false;
    options.allow_trailing_commas = false;
    options.allow_invalid_utf8 = false;
    const boost::json::value top = boost::json::parse(json, boost::json::storage_ptr(), options);
    if (!top.is_object()) {
      VxLogWrapper(VxLogLvl::Error) << __PRETTY_FUNCTION__ << ": json value is not an object" << std::endl;
      return members;
    }
    for (const auto& member : top.get_object())
      members[without_quotes(std::string(member.key()))] = without_quotes(boost::json::serialize(member.value()));
  } catch (const std::bad_alloc& e) {
    VxLogWrapper(VxLogLvl::Error) << __PRETTY_FUNCTION__ << ": json parsing failed: " << e.what() << std::endl;
  } catch (const boost::system::system_error& e) {
    // Parse errors arrive as system_error; it is caught ahead of std::exception, which it derives
    // from.
    VxLogWrapper(VxLogLvl::Error) << __PRETTY_FUNCTION__ << ": boost::json: " << e.what() << std::endl;
  } catch (const std::exception& e) {
    VxLogWrapper(VxLogLvl::Error) << __PRETTY_FUNCTION__ << ": " << e.what() << std::endl;
  }
  return members;
}

std::string parse_json_for_keys(const std::string& json, const std::vector<std::string>& keys) {
  std::string current = json;
  for (const auto& key : keys) {
    // Each step reparses the previous value text: for {"a":{"b":1}} and keys a, b, the texts are
    // {"b":1} and then 1.
    const auto members = parse_json_string_map(current);
    const auto found = members.find(key);
    if (found == members.end()) return std::string();
    current = found->second;
  }
  return current;
}

}  // namespace velarion_common
