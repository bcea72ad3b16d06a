/*
 * Builds the tape-library tables from the changer status and SCSI device payloads. slot_count
 * reads the slot number from the first status line, append_record writes seven decoded fields per
 * device, and counted pairs a count with its flat list of texts. Each row builder decodes its
 * payload member and then releases it, so the payload is read only once.
 */
#include "tests/oracle/tape_device_tables.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim_all.hpp>

#include <QObject>
#include <QVariant>

#include "tests/oracle/payload_defect.h"

namespace qt_oracle::reply_rows {

namespace {

// The fifth word of the changer's first status line is its number of
// storage slots.
int slot_count(const std::string& first_line) {
  std::string line = first_line;
  // Tabs become spaces and trim_all trims both ends and squeezes runs of spaces to one, so each
  // word is split off by a single space.
  std::replace(line.begin(), line.end(), '\t', ' ');
  boost::algorithm::trim_all(line);
  std::vector<std::string> words;
  boost::algorithm::split(words, line, [](char c) { return c == ' '; });
  // "  Storage Changer /dev/sg3:1 Drives, 37 Slots" becomes the words Storage, Changer,
  // /dev/sg3:1, Drives, and 37, so words[4] is "37".
  if (words.size() > 4) {
    const char* word = words[4].c_str();
    char* end = nullptr;
    // strtol sets errno only on overflow, so errno is cleared first for the ERANGE test to mean
    // this call.
    errno = 0;
    const long value = std::strtol(word, &end, 10);
    // At least one digit must be read; trailing text is allowed, so "37x" gives 37. Out-of-range
    // values fall through to the defect.
    if (end != word && errno != ERANGE && value >= INT_MIN && value <= INT_MAX) {
      return static_cast<int>(value);
    }
  }
  throw payload_defect(
      QObject::tr("The first line of the MTX status has no slot count: %1").arg(decode(first_line)));
}

void append_record(QStringList& row, const vx_lsscsi& device) {
  row.append(decode(device.scsi_path()));
  row.append(decode(device.device_type()));
  row.append(decode(device.vendor()));
  row.append(decode(device.model()));
  row.append(decode(device.revision()));
  row.append(decode(device.device_path()));
  row.append(decode(device.sg_device_path()));
}

QVariantList counted(unsigned int count, const QStringList& rows) {
  return QVariantList{QVariant(count), QVariant(rows)};
}

}  // namespace

// Import/export slots are numbered by their rank among the storage-element
// lines, the numbering the console's slot view uses.
ResultPair mtx_status(const reply_input& in) {
  std::vector<std::string>& lines = in.payloads.mtx_status;
  // An empty status has no changer line, so it fails before slot_count is reached.
  if (lines.empty()) return {Failure, QObject::tr("Incorrect MTX status array")};
  const int storage_slots = slot_count(lines.front());
  QStringList io_slots;
  QStringList all_lines;
  all_lines.reserve(static_cast<int>(lines.size()));
  int storage_elements = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string& line = lines[i];
    // The first two lines describe the changer and its drives.
    if (i > 1 && line.find("Storage Element") != std::string::npos) {
      ++storage_elements;
      if (line.find("IMPORT/EXPORT") != std::string::npos) {
        io_slots.append(QString::number(storage_elements));
      }
    }
    all_lines.append(decode(line));
    // Each line is freed right after decoding to bound the memory held twice.
    std::string().swap(line);
  }
  std::vector<std::string>().swap(lines);
  // The result is the slot count, the import/export slot numbers and every decoded line, in that
  // order.
  return {Success, QVariantList{QVariant(storage_slots), QVariant(io_slots), QVariant(all_lines)}};
}

// A tape belongs to the changer listed most recently before it; tapes listed
// before any changer belong to changer 0.
ResultPair scsi_device_table(const reply_input& in) {
  std::vector<vx_lsscsi>& devices = in.payloads.lsscsi_devices;
  // Exact comparisons: a type of "mediumx " or an empty type is neither changer nor tape.
  const auto is_changer = [](const vx_lsscsi& d) { return d.device_type() == "mediumx"; };
  const auto is_tape = [](const vx_lsscsi& d) { return d.device_type() == "tape"; };
  QStringList changer_rows;
  QStringList tape_rows;
  // Eight texts per changer (seven fields and a serial) and ten per tape (serial, seven fields,
  // tape serial, empty text), matching what the loop appends.
  changer_rows.reserve(8 * static_cast<int>(std::count_if(devices.begin(), devices.end(), is_changer)));
  tape_rows.reserve(10 * static_cast<int>(std::count_if(devices.begin(), devices.end(), is_tape)));
  unsigned int changers = 0;
  unsigned int tapes = 0;
  for (const vx_lsscsi& device : devices) {
    if (is_changer(device)) {
      append_record(changer_rows, device);
      changer_rows.append(QStringLiteral("robot_serial_number") + QString::number(changers));
      ++changers;
    }
    if (is_tape(device)) {
      // With devices tape, mediumx, tape, mediumx, tape, the tapes get changers 0, 0 and 1.
      const unsigned int changer = changers == 0 ? 0 : changers - 1;
      tape_rows.append(QStringLiteral("robot_serial_number") + QString::number(changer));
      append_record(tape_rows, device);
      tape_rows.append(QStringLiteral("tape_serial_number") + QString::number(tapes));
      tape_rows.append(QString());
      ++tapes;
    }
  }
  std::vector<vx_lsscsi>().swap(devices);
  // Each half is a count followed by its flat rows, changers first, then tapes.
  return {Success, QVariantList{QVariant(counted(changers, changer_rows)),
                                QVariant(counted(tapes, tape_rows))}};
}

ResultPair ext_scsi_device_table(const reply_input& in) {
  std::vector<vx_ext_lsscsi>& changers = in.payloads.ext_lsscsi_devices;
  std::size_t drive_total = 0;
  // Drives are counted before the loop, which empties each changer as it goes.
  for (const vx_ext_lsscsi& changer : changers) drive_total += changer.Get_drives().size();
  QStringList changer_rows;
  QStringList drive_rows;
  changer_rows.reserve(8 * static_cast<int>(changers.size()));
  // Ten texts per drive: the changer's LUN, seven fields, the drive's LUN and its key. Changers
  // have eight: seven fields and the LUN.
  drive_rows.reserve(10 * static_cast<int>(drive_total));
  for (vx_ext_lsscsi& changer : changers) {
    const vx_lsscsi& medium = changer.Get_medium();
    append_record(changer_rows, medium);
    const QString changer_lun = decode(medium.lun());
    changer_rows.append(changer_lun);
    for (const auto& [key, drive] : changer.Get_drives()) {
      drive_rows.append(changer_lun);
      append_record(drive_rows, drive);
      drive_rows.append(decode(drive.lun()));
      drive_rows.append(decode(key));
    }
    // Release each changer as soon as it is listed.
    changer = vx_ext_lsscsi();
  }
  // The vector still holds every changer, now emptied, so its size is the number listed.
  const auto changer_count = static_cast<unsigned int>(changers.size());
  std::vector<vx_ext_lsscsi>().swap(changers);
  return {Success,
          QVariantList{QVariant(counted(changer_count, changer_rows)),
                       QVariant(counted(static_cast<unsigned int>(drive_total), drive_rows))}};
}

}  // namespace qt_oracle::reply_rows
