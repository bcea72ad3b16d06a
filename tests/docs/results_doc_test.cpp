// docs/results.md names every reply keyword that vx_command interprets, so
// that a script writer who sees a reply in the trace finds its document.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "replies/dispatch_order.h"
#include "tests/support/process.h"

namespace {

std::string read_results_doc() {
  std::ifstream in(vx_test::source_dir() + "/docs/results.md", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The reference writes every keyword as a code span, exactly as the server
// sends it (trailing blanks included); a mere mention in prose ("ok") does
// not count.
bool names_keyword(const std::string& doc, const std::string& keyword) {
  return doc.find('`' + keyword + '`') != std::string::npos;
}

TEST(ResultsDoc, NamesEveryKeywordOfTheDispatchOrder) {
  const std::string doc = read_results_doc();
  ASSERT_FALSE(doc.empty()) << "docs/results.md is missing or empty";

  std::vector<std::string> missing;
  for (const VXGUI::dispatch_test& test : VXGUI::dispatch_order()) {
    for (const char* keyword : {test.keyword, test.other}) {
      if (keyword != nullptr && !names_keyword(doc, keyword)) {
        missing.push_back("#" + std::to_string(test.number) + " \"" + keyword + "\"");
      }
    }
  }
  std::string list;
  for (const std::string& entry : missing) list += "\n  " + entry;
  EXPECT_TRUE(missing.empty()) << "docs/results.md lacks these keywords as `code`:" << list;
}

TEST(ResultsDoc, KeywordCheckNeedsTheExactCodeSpan) {
  const std::string doc = "| 48 | `FILESYSTEM ALREADY EXISTS ON BLOCK DEVICE: ` | 0 |\nok, `OK`";
  EXPECT_TRUE(names_keyword(doc, "FILESYSTEM ALREADY EXISTS ON BLOCK DEVICE: "));
  EXPECT_FALSE(names_keyword(doc, "FILESYSTEM ALREADY EXISTS ON BLOCK DEVICE:"));
  EXPECT_FALSE(names_keyword(doc, "ok"));  // prose and another case do not count
}

}  // namespace
