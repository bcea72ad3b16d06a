/*
 * Turns vx_lsscsi records into a Boost property tree, one child per record with keys device_1,
 * device_2 and so on, and writes it as indented JSON to a file or a string. Every record field
 * becomes a value, and all but the version pass through valid_utf8 first.
 */
#include "devices/device_json.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "devices/utf8_text.h"

namespace velarion_lsscsi {

namespace {

// Every text enters the document as valid UTF-8: the writer copies bytes
// above 0x7f as they are.
boost::property_tree::ptree record_tree(const vx_lsscsi& record) {
  boost::property_tree::ptree tree;
  tree.put("scsi_path", valid_utf8(record.scsi_path()));
  tree.put("device_type", valid_utf8(record.device_type()));
  tree.put("vendor", valid_utf8(record.vendor()));
  tree.put("model", valid_utf8(record.model()));
  tree.put("lun", valid_utf8(record.lun()));
  tree.put("revision", valid_utf8(record.revision()));
  tree.put("device_path", valid_utf8(record.device_path()));
  tree.put("sg_device_path", valid_utf8(record.sg_device_path()));
  tree.put("version", record.version());
  return tree;
}

boost::property_tree::ptree document(const std::vector<vx_lsscsi>& records) {
  boost::property_tree::ptree tree;
  std::size_t number = 0;
  for (const auto& record : records) {
    // Keys count from 1 in list order, so the third record is device_3.
    tree.push_back({"device_" + std::to_string(++number), record_tree(record)});
  }
  return tree;
}

void write_document(const boost::property_tree::ptree& tree, const std::string& file) {
  std::ofstream out(file, std::ios::out | std::ios::trunc);
  // A file that cannot be opened is skipped without a word; trunc empties an existing file before
  // writing.
  if (!out.is_open()) return;
  try {
    boost::property_tree::write_json(out, tree, true);
  } catch (const boost::property_tree::json_parser_error&) {
    // A failed write leaves what it left; the scanner reports no errors here.
  }
}

}  // namespace

void save_to_json(const vx_lsscsi& record, const std::string& file) {
  // One counter serves every single-record call in the process: the first call writes device_1 and
  // the next writes device_2, even to another file.
  static std::atomic<unsigned long> calls{0};
  boost::property_tree::ptree tree;
  tree.push_back({"device_" + std::to_string(++calls), record_tree(record)});
  write_document(tree, file);
}

void save_to_json(const std::vector<vx_lsscsi>& records, const std::string& file) {
  write_document(document(records), file);
}

std::string get_json(const std::vector<vx_lsscsi>& records) {
  std::ostringstream out;
  // No exception is caught here, so an error from write_json reaches the caller.
  boost::property_tree::write_json(out, document(records), true);
  return out.str();
}

}  // namespace velarion_lsscsi
