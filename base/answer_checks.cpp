/*
 * Decides whether a free-text answer means yes or no by lower-casing it and looking it up in a
 * fixed word list. The lists are already lower-case, so only the answer needs folding.
 */
#include "base/answer_checks.h"

#include <algorithm>
#include <locale>

namespace velarion_common {

std::string bool2string(bool value) { return value ? "true" : "false"; }

bool look_for_answer(const std::vector<std::string>& answers, const std::string& answer, bool case_sensitive) {
  std::string wanted = answer;
  if (!case_sensitive) {
    // A default-constructed locale is a copy of the global one, so the folding follows the
    // program's global locale and works one byte at a time.
    const std::locale locale;
    for (auto& c : wanted) c = std::tolower(c, locale);
  }
  return std::find(answers.begin(), answers.end(), wanted) != answers.end();
}

bool is_client_answer_yes(const std::string& answer) {
  static const std::vector<std::string> yes{"yes", "y", "true", "t"};
  return look_for_answer(yes, answer, false);
}

bool is_client_answer_no(const std::string& answer) {
  static const std::vector<std::string> no{"no", "n", "false", "f"};
  return look_for_answer(no, answer, false);
}

}  // namespace velarion_common
