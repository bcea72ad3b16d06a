/*
 * Fills placeholders in user messages. tr() decodes the UTF-8 source. arg() finds "%N" or "%LN"
 * with one or two digits and replaces every occurrence of the lowest number. args() reads digit
 * runs of any length up to 999 and gives the distinct numbers, in ascending order, the values in
 * order. Both copy the message between placeholders and never scan an inserted value again.
 */
#include "values/message_text.h"

#include <climits>
#include <map>
#include <vector>

#include "values/number_text.h"

namespace vx_values {

namespace {

bool is_ascii_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// One placeholder of a message: where it starts and ends, and its number.
struct placeholder {
  std::size_t begin;
  std::size_t end;
  int number;
};

// The placeholders of one value: "%" ["L"] digit [digit].
std::vector<placeholder> single_placeholders(text_view message) {
  std::vector<placeholder> found;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] != u'%') continue;
    std::size_t at = i + 1;
    if (at < message.size() && message[at] == u'L') ++at;
    if (at >= message.size() || !is_ascii_digit(message[at])) continue;
    int number = message[at] - u'0';
    ++at;
    if (at < message.size() && is_ascii_digit(message[at])) {
      number = number * 10 + (message[at] - u'0');
      ++at;
    }
    found.push_back({i, at, number});
    // Resumes after the placeholder, so a third digit stays as text: "%123" is placeholder 12
    // followed by "3".
    i = at - 1;
  }
  return found;
}

// The placeholders of several values: "%" ["L"] and up to 999.
std::vector<placeholder> multi_placeholders(text_view message) {
  std::vector<placeholder> found;
  for (std::size_t i = 0; i < message.size(); ++i) {
    if (message[i] != u'%') continue;
    std::size_t at = i + 1;
    if (at < message.size() && message[at] == u'L') ++at;
    if (at >= message.size() || !is_ascii_digit(message[at])) continue;
    int number = 0;
    while (at < message.size() && is_ascii_digit(message[at])) {
      number = number > 1000 ? number : number * 10 + (message[at] - u'0');
      ++at;
    }
    if (number > 999) continue;
    found.push_back({i, at, number});
    i = at - 1;
  }
  return found;
}

}  // namespace

text tr(std::string_view source) { return from_utf8(source); }

text arg(text_view message, text_view value) {
  const std::vector<placeholder> all = single_placeholders(message);
  // With no placeholder, lowest stays INT_MAX, the loop below matches nothing and the whole
  // message is copied.
  int lowest = INT_MAX;
  for (const placeholder& p : all) lowest = p.number < lowest ? p.number : lowest;
  text out;
  std::size_t copied = 0;
  for (const placeholder& p : all) {
    if (p.number != lowest) continue;
    out += message.substr(copied, p.begin - copied);
    out += value;
    copied = p.end;
  }
  out += message.substr(copied);
  return out;
}

// The number goes through decimal(), so "%L1" gets the same digits as "%1".
text arg(text_view message, long long number) { return arg(message, decimal(number)); }

text args(text_view message, std::initializer_list<text_view> values) {
  const std::vector<placeholder> all = multi_placeholders(message);
  // std::map keeps the numbers ascending and holds each repeated number once; e.g. "%3 %1 %3" with
  // {"a", "b"} gives 1 → a and 3 → b, so the result is "b a b".
  std::map<int, const text_view*> value_of;
  for (const placeholder& p : all) value_of[p.number] = nullptr;
  auto value = values.begin();
  for (auto& [number, v] : value_of) {
    if (value == values.end()) break;
    v = value++;
  }
  text out;
  std::size_t copied = 0;
  for (const placeholder& p : all) {
    const text_view* v = value_of[p.number];
    // A number left without a value, when there are fewer values than numbers, stays in the output
    // as written.
    if (v == nullptr) continue;
    out += message.substr(copied, p.begin - copied);
    out += *v;
    copied = p.end;
  }
  out += message.substr(copied);
  return out;
}

}  // namespace vx_values
