#pragma once
// The long listing of a tar archive (tar -tv) as a JSON document and back:
//   {"Files": [{"permissions": "-rw-r--r--", "owner": "root/root",
//               "size": "12", "date": "2024-01-31", "time": "12:00",
//               "filename": "dir/a file"}, ...]}

#include <cstddef>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

namespace velarion_common {

// Converts `lines` and writes the document to `file` (pretty-printed).
// Lines holding "/bin/tar:" (the tool's messages) and blank lines are
// skipped. Fields are split at runs of blanks; a block or character
// device's size becomes "0"; fields after the sixth are joined to the
// filename with one blank (names with blanks, "link -> target"). 0 on
// success; 1, after an Error and without writing the file, when a line has
// fewer than six fields or the file cannot be written.
int convert_file_listing_to_json(const std::vector<std::string>& lines, const std::string& file);

// How deep arrays and objects may nest in a document that
// parse_file_listing_json reads. A listing nests three deep; the reader
// recurses once per level, so a deeper document is refused before it is
// parsed rather than allowed to exhaust the stack.
inline constexpr std::size_t file_listing_max_nesting = 64;

// Reads the document in `file` and appends one line per entry to `lines`:
// every member's value followed by one blank. 1, after an Error, when the
// file cannot be read or parsed, nests deeper than file_listing_max_nesting
// (a parse error: "<file>(<line>): nesting deeper than 64 levels") or has
// no "Files"; 0 otherwise.
int parse_file_listing_json(const std::string& file, std::vector<std::string>& lines);

// The same from a parsed document; throws boost::property_tree::ptree_error
// when it has no "Files".
void convert_file_listing_json(const boost::property_tree::ptree& document, std::vector<std::string>& lines);

}  // namespace velarion_common
