#include "replies/extraction.h"

#include <cwchar>

#include <boost/regex.hpp>

#include "values/unicode_properties.h"

namespace VXGUI {

namespace {

// The colour pattern over UTF-16 units widened one by one, so that every
// unit is one character of the match.
const boost::wregex& colour_sequence() {
  static const boost::wregex pattern = [] {
    std::wstring digits_or_semicolon = L"[;";
    for (std::size_t i = 0; i < vx_values::decimal_digit_range_count; ++i) {
      const vx_values::code_range& r = vx_values::decimal_digit_ranges[i];
      wchar_t range[32];
      std::swprintf(range, 32, L"\\x{%X}-\\x{%X}", static_cast<unsigned>(r.first), static_cast<unsigned>(r.last));
      digits_or_semicolon += range;
    }
    digits_or_semicolon += L"]";
    return boost::wregex(L"\\x{1B}\\[" + digits_or_semicolon + L"+m", boost::regex::perl);
  }();
  return pattern;
}

}  // namespace

text decode(const std::string& bytes) { return vx_values::from_utf8(bytes); }

text ascii(const char* constant) { return vx_values::latin1(constant); }

text_list split_keeping_empty(vx_values::text_view whole, vx_values::text_view separator) {
  return vx_values::split(whole, separator, vx_values::empty_parts::keep);
}

text remove_colour_escapes(text log) {
  // Cheap exit: most logs carry no escape at all.
  if (log.find(u'\x1B') == text::npos) return log;
  const std::wstring wide(log.begin(), log.end());
  text().swap(log);
  const std::wstring cleaned = boost::regex_replace(wide, colour_sequence(), L"");
  text out;
  out.reserve(cleaned.size());
  for (const wchar_t unit : cleaned) out += static_cast<char16_t>(unit);
  return out;
}

text_list take_text_list(std::vector<std::string>& texts) {
  text_list list;
  list.reserve(texts.size());
  for (std::string& t : texts) {
    list.push_back(decode(t));
    std::string().swap(t);
  }
  std::vector<std::string>().swap(texts);
  return list;
}

}  // namespace VXGUI
