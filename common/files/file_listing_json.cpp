#include "common/files/file_listing_json.h"

#include <exception>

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

constexpr const char* kKeys[] = {"permissions", "owner", "size", "date", "time", "filename"};
constexpr std::size_t kFieldCount = sizeof kKeys / sizeof kKeys[0];

// What tar prints about itself when it runs as /bin/tar.
constexpr char kToolMessage[] = "/bin/tar:";

std::vector<std::string> listing_fields(const std::string& line) {
  std::vector<std::string> fields;
  const std::string trimmed = boost::algorithm::trim_copy(line);
  boost::algorithm::split(fields, trimmed, boost::algorithm::is_any_of(" "), boost::algorithm::token_compress_on);
  // Device entries show "major,minor" where the size would be.
  if (fields.size() >= 3 && !fields[0].empty() && (fields[0][0] == 'b' || fields[0][0] == 'c')) fields[2] = "0";
  while (fields.size() > kFieldCount) {
    fields[fields.size() - 2] += " " + fields.back();
    fields.pop_back();
  }
  return fields;
}

}  // namespace

int convert_file_listing_to_json(const std::vector<std::string>& lines, const std::string& file) {
  try {
    pt::ptree files;
    for (const std::string& line : lines) {
      if (line.find(kToolMessage) != std::string::npos) continue;
      if (boost::algorithm::all(line, boost::algorithm::is_space())) continue;
      const std::vector<std::string> fields = listing_fields(line);
      if (fields.size() != kFieldCount) {
        VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION
                                      << ": Can't convert to json: number of keys not equals to number of values"
                                      << std::endl;
        return 1;
      }
      pt::ptree entry;
      for (std::size_t i = 0; i < kFieldCount; ++i) entry.push_back({kKeys[i], pt::ptree(fields[i])});
      files.push_back({"", entry});
    }
    pt::ptree document;
    document.add_child("Files", files);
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
  for (const auto& entry : document.get_child("Files")) {
    std::string line;
    for (const auto& member : entry.second) line += member.second.data() + " ";
    lines.push_back(std::move(line));
  }
}

int parse_file_listing_json(const std::string& file, std::vector<std::string>& lines) {
  try {
    pt::ptree document;
    pt::read_json(file, document);
    convert_file_listing_json(document, lines);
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
