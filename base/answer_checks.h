#pragma once
// Yes and no answers given as text, and the text form of a boolean.
// Reentrant; none of them logs or throws.

#include <string>
#include <vector>

namespace velarion_common {

// "true" or "false".
std::string bool2string(bool value);

// Whether `answers` holds `answer` exactly; without `case_sensitive` the
// answer is lower-cased first (the list is taken as it is).
bool look_for_answer(const std::vector<std::string>& answers, const std::string& answer, bool case_sensitive);

// "yes", "y", "true", "t" in any case; no trimming.
bool is_client_answer_yes(const std::string& answer);
// "no", "n", "false", "f" in any case; no trimming.
bool is_client_answer_no(const std::string& answer);

}  // namespace velarion_common
