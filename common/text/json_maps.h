#pragma once
// Flat views of JSON texts: the members of an object as texts, and the
// value found along a path of keys. Reentrant.

#include <map>
#include <string>
#include <vector>

namespace velarion_common {

// The members of the top-level JSON object: each key with its value written
// back as JSON text. A key or value text that begins and ends with a double
// quote loses those quotes, so string values appear without quotes but with
// their JSON escapes (e.g. a\"b), and numbers, booleans, null, arrays and
// objects as compact JSON text.
//
// Strict JSON: nesting deeper than 32, comments, trailing commas and invalid
// UTF-8 are parse errors. A parse error, or a top value that is not an
// object, logs an Error and gives an empty map; any later failure logs an
// Error and gives the map built so far. Of duplicate keys the last counts.
std::map<std::string, std::string> parse_json_string_map(const std::string& json);

// Follows `keys` from the top-level object: each key selects a member of the
// current object and its value text (as parse_json_string_map gives it)
// becomes the current text. The text at the end of the path; the empty text
// when a key is missing (or a step is not an object, which logs an Error);
// `json` itself when `keys` is empty.
std::string parse_json_for_keys(const std::string& json, const std::vector<std::string>& keys);

}  // namespace velarion_common
