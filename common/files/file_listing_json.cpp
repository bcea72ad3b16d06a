/*
 * Converts tar's long listing to JSON and reads it back with Boost property trees. Each listing
 * line is split into six fields, keyed by kKeys, and written under "Files" as an array of objects.
 * Reading first loads the whole file and checks its nesting depth with nesting_overflow. Only then
 * is it parsed, and each entry becomes one line of its values.
 */
#include "common/files/file_listing_json.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/current_function.hpp>
#include <boost/property_tree/json_parser.hpp>

#include "logging/vx_logger.h"

namespace pt = boost::property_tree;

namespace velarion_common {

namespace {

// The order of the keys is the order of the fields in a line.
constexpr const char* kKeys[] = {"permissions", "owner", "size", "date", "time", "filename"};
constexpr std::size_t kFieldCount = sizeof kKeys / sizeof kKeys[0];

// What tar prints about itself when it runs as /bin/tar.
constexpr char kToolMessage[] = "/bin/tar:";

std::vector<std::string> listing_fields(const std::string& line) {
  std::vector<std::string> fields;
  const std::string trimmed = boost::algorithm::trim_copy(line);
  // token_compress_on treats a run of blanks as one separator, so columns padded for alignment
  // give no empty fields.
  boost::algorithm::split(fields, trimmed, boost::algorithm::is_any_of(" "), boost::algorithm::token_compress_on);
  // Device entries show "major,minor" where the size would be.
  if (fields.size() >= 3 && !fields[0].empty() && (fields[0][0] == 'b' || fields[0][0] == 'c')) fields[2] = "0";
  // Joins fields from the end until six remain. "-rw-r--r-- root/root 12 2024-01-31 12:00 dir/a
  // file" has seven, and becomes filename "dir/a file". Fewer than six are left for the caller to
  // refuse.
  while (fields.size() > kFieldCount) {
    fields[fields.size() - 2] += " " + fields.back();
    fields.pop_back();
  }
  return fields;
}

// The offset in `text` where arrays and objects first nest deeper than
// `limit`, or npos. Brackets count outside strings only, as the reader sees
// them; where the two might disagree (broken escapes) the reader stops at
// an error before it gets deeper.
std::size_t nesting_overflow(const std::string& text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // Depth counts before the test, so with a limit of 64 the 65th open bracket returns its own
      // offset.
      if (++depth > limit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string::npos;
}

// read_json of `file`, refusing a document nested deeper than the limit
// with the reader's own error type.
pt::ptree read_listing_document(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw pt::json_parser_error("cannot open file", file, 0);
  // The whole file is held in memory so that the depth can be checked before read_json recurses.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw pt::json_parser_error("read error", file, 0);
  const std::size_t overflow = nesting_overflow(text, file_listing_max_nesting);
  if (overflow != std::string::npos) {
    // The line number is 1 plus the count of newlines before the offending bracket.
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(overflow), '\n');
    throw pt::json_parser_error("nesting deeper than " + std::to_string(file_listing_max_nesting) + " levels", file,
                                static_cast<unsigned long>(line));
  }
  std::istringstream stream(text);
  pt::ptree document;
  try {
    pt::read_json(stream, document);
  } catch (const pt::json_parser_error& e) {
    // Named after the file, as read_json of a file name names it.
    throw pt::json_parser_error(e.message(), file, e.line());
  }
  return document;
}

}  // namespace

int convert_file_listing_to_json(const std::vector<std::string>& lines, const std::string& file) {
  try {
    pt::ptree files;
    for (const std::string& line : lines) {
      if (line.find(kToolMessage) != std::string::npos) continue;
      if (boost::algorithm::all(line, boost::algorithm::is_space())) continue;
      const std::vector<std::string> fields = listing_fields(line);
      // Joining never leaves more than six fields, so this catches only short lines. Nothing has
      // been written yet, so no partial file is left.
      if (fields.size() != kFieldCount) {
        VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION
                                      << ": Can't convert to json: number of keys not equals to number of values"
                                      << std::endl;
        return 1;
      }
      pt::ptree entry;
      // push_back keeps the keys in kKeys order in the output object.
      for (std::size_t i = 0; i < kFieldCount; ++i) entry.push_back({kKeys[i], pt::ptree(fields[i])});
      // Children with empty keys are written as a JSON array.
      files.push_back({"", entry});
    }
    pt::ptree document;
    document.add_child("Files", files);
    // write_json throws json_parser_error when the file cannot be opened; that is caught below and
    // gives 1.
    pt::write_json(file, document, std::locale(), true);
    return 0;
  } catch (const pt::json_parser_error& e) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Json parser error: " << e.what() << std::endl;
  } catch (const std::exception& e) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Exception: " << e.what() << std::endl;
  }
  return 1;
}

void convert_file_listing_json(const pt::ptree& document, std::vector<std::string>& lines) {
  // get_child throws when "Files" is missing; parse_file_listing_json turns that into 1.
  for (const auto& entry : document.get_child("Files")) {
    std::string line;
    // Values go in the document's own member order, and the last one also gets a trailing blank.
    for (const auto& member : entry.second) line += member.second.data() + " ";
    lines.push_back(std::move(line));
  }
}

int parse_file_listing_json(const std::string& file, std::vector<std::string>& lines) {
  try {
    convert_file_listing_json(read_listing_document(file), lines);
    return 0;
  } catch (const pt::json_parser_error& e) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Json parser exception occurred: " << e.what()
                                  << std::endl;
  } catch (const std::exception& e) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Exception occurred: " << e.what() << std::endl;
  }
  return 1;
}

}  // namespace velarion_common
