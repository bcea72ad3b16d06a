/*
 * Builds the JSON tables of a tape library from reply payloads: a changer's MTX status, and the
 * SCSI tables of changers and tape drives. Each writer reads its payload several times, each time
 * with a fresh archive reader, so that a count can be written before the rows it counts. In the
 * extended table, changer_drives keeps only each drive's key and offset, and the drive's texts are
 * read again from that offset when its row is written. A status whose first line has no readable
 * slot count raises payload_defect.
 */
#include "replies/tape_device_tables.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim_all.hpp>


#include "replies/payload_defect.h"

namespace VXGUI::reply_rows {

namespace {

using vx_wire::device_texts;
using vx_wire::payload_member;

// The fifth word of the changer's first status line is its number of
// storage slots.
int slot_count(std::string_view first_line) {
  // Tabs become spaces and trim_all collapses runs of spaces, so splitting on single spaces yields
  // words; for "Storage Changer /dev/sg3:2 Drives, 24 Slots", words[4] is "24".
  std::string line(first_line);
  std::replace(line.begin(), line.end(), '\t', ' ');
  boost::algorithm::trim_all(line);
  std::vector<std::string> words;
  boost::algorithm::split(words, line, [](char c) { return c == ' '; });
  if (words.size() > 4) {
    const char* word = words[4].c_str();
    char* end = nullptr;
    // errno is cleared so that an ERANGE seen afterwards comes from this strtol call alone.
    errno = 0;
    const long value = std::strtol(word, &end, 10);
    // Only a leading number is needed ("24x" gives 24). An empty parse, an overflowing long or a
    // value outside int is rejected.
    if (end != word && errno != ERANGE && value >= INT_MIN && value <= INT_MAX) {
      return static_cast<int>(value);
    }
  }
  // Reached with fewer than five words or with a fifth word that does not parse.
  throw payload_defect(arg(tr("The first line of the MTX status has no slot count: %1"),
                           vx_values::from_utf8(first_line)));
}

// The seven texts of a device that its table rows show (all but the LUN).
void write_device(json_items& items, const device_texts& device) {
  // Always seven texts in this fixed order; callers append the numbers and LUNs that complete
  // their rows.
  for (const auto field : {device_texts::scsi_path, device_texts::device_type, device_texts::vendor,
                           device_texts::model, device_texts::revision, device_texts::device_path,
                           device_texts::sg_device_path}) {
    items.next().utf8_string(device[field]);
  }
}

// Writes one JSON string made of name and number: "robot_serial_number" with 2 gives
// "robot_serial_number2", and an empty name with 3 gives "3".
void write_numbered(json_items& items, std::string_view name, unsigned int number) {
  json_writer& out = items.next();
  out.raw('"');
  out.raw(name);
  out.unsigned_number(number);
  out.raw('"');
}

bool is_changer(const device_texts& d) { return d[device_texts::device_type] == "mediumx"; }
bool is_tape(const device_texts& d) { return d[device_texts::device_type] == "tape"; }

// The drives of one changer in the order of its map: by key, the first of
// equal keys kept. Only the keys and where the records start are held.
struct changer_drives {
  struct drive {
    std::string_view key;
    std::size_t offset;  // of the record's texts
  };
  std::vector<drive> drives;

  void add(std::string_view key, std::size_t offset) { drives.push_back({key, offset}); }
  // Sorts by key and drops the later of equal keys.
  void settle() {
    // stable_sort keeps equal keys in arrival order, so unique, which keeps the first of each run,
    // keeps the earliest record; keys b@0, a@10, b@20 become a@10, b@0.
    std::stable_sort(drives.begin(), drives.end(), [](const drive& a, const drive& b) { return a.key < b.key; });
    drives.erase(std::unique(drives.begin(), drives.end(), [](const drive& a, const drive& b) { return a.key == b.key; }),
                 drives.end());
  }
};

// Reads the changers; `on_changer(medium, drives)` gets each changer with its
// settled drives.
template <class OnChanger>
void read_settled_changers(vx_wire::archive_reader& in, OnChanger on_changer) {
  // medium_texts and current carry one changer from its medium call to its end_of_changer call;
  // medium clears the previous changer's drives so they are not handed on twice.
  struct reader {
    OnChanger& on_changer;
    device_texts medium_texts;
    changer_drives current;
    void medium(const device_texts& d) {
      medium_texts = d;
      current.drives.clear();
    }
    void drive(std::string_view key, const device_texts&, std::size_t offset) { current.add(key, offset); }
    void end_of_changer() {
      current.settle();
      on_changer(medium_texts, current);
    }
  } changers{on_changer, {}, {}};
  vx_wire::read_changers(in, changers);
}

}  // namespace

// Import/export slots are numbered by their rank among the storage-element
// lines, the numbering the console's slot view uses.
ResultPair mtx_status(const reply_input& in) {
  // First pass: only the first line is kept, so that an empty status is caught before slot_count
  // needs a line.
  payload_bytes status = in.payload(payload_member::mtx_status);
  std::optional<std::string_view> first_line;
  {
    vx_wire::archive_reader lines = status.reader();
    vx_wire::read_texts(lines, [&](std::string_view line) {
      if (!first_line) first_line = line;
    });
  }
  if (!first_line) return {Failure, tr("Incorrect MTX status array")};
  const int storage_slots = slot_count(*first_line);
  // Output shape: [slot count, [import/export ranks], [every line]].
  return {Success, written(std::move(status), [storage_slots](const payload_bytes& payload, json_writer& out) {
            out.raw('[');
            out.number(storage_slots);
            out.raw(",[");
            {
              vx_wire::archive_reader lines = payload.reader();
              json_items items(out);
              std::size_t line = 0;
              unsigned int storage_elements = 0;
              // The first two lines describe the changer and its drives.
              vx_wire::read_texts(lines, [&](std::string_view text) {
                if (line++ < 2 || text.find("Storage Element") == std::string_view::npos) return;
                ++storage_elements;
                if (text.find("IMPORT/EXPORT") != std::string_view::npos) write_numbered(items, "", storage_elements);
              });
            }
            out.raw("],[");
            {
              vx_wire::archive_reader lines = payload.reader();
              json_items items(out);
              vx_wire::read_texts(lines, [&](std::string_view text) { items.next().utf8_string(text); });
            }
            out.raw("]]");
          })};
}

// A tape belongs to the changer listed most recently before it; tapes listed
// before any changer belong to changer 0.
ResultPair scsi_device_table(const reply_input& in) {
  // Three passes over the same payload: counting, then changer rows, then tape rows.
  return {Success, written(in.payload(payload_member::lsscsi_devices), [](const payload_bytes& payload, json_writer& out) {
            unsigned int changers = 0;
            unsigned int tapes = 0;
            {
              vx_wire::archive_reader devices = payload.reader();
              vx_wire::read_devices(devices, [&](const device_texts& d) {
                changers += is_changer(d);
                tapes += is_tape(d);
              });
            }
            out.raw("[[");
            out.unsigned_number(changers);
            out.raw(",[");
            {
              vx_wire::archive_reader devices = payload.reader();
              json_items items(out);
              unsigned int changer = 0;
              vx_wire::read_devices(devices, [&](const device_texts& d) {
                if (!is_changer(d)) return;
                write_device(items, d);
                // The changer's number is its index among changers, making eight items per
                // changer.
                write_numbered(items, "robot_serial_number", changer++);
              });
            }
            out.raw("]],[");
            out.unsigned_number(tapes);
            out.raw(",[");
            {
              vx_wire::archive_reader devices = payload.reader();
              json_items items(out);
              unsigned int changers_so_far = 0;
              unsigned int tape = 0;
              vx_wire::read_devices(devices, [&](const device_texts& d) {
                changers_so_far += is_changer(d);
                if (!is_tape(d)) return;
                // changers_so_far includes changers listed before this tape, so the latest one is
                // count − 1; for changer, tape, changer, tape the tapes get robot numbers 0 and 1.
                write_numbered(items, "robot_serial_number", changers_so_far == 0 ? 0 : changers_so_far - 1);
                write_device(items, d);
                write_numbered(items, "tape_serial_number", tape++);
                // An empty tenth item completes the ten-item tape row.
                items.next().raw("\"\"");
              });
            }
            out.raw("]]]");
          })};
}

// Each changer's drives follow their map's order; every drive row carries
// its changer's LUN.
ResultPair ext_scsi_device_table(const reply_input& in) {
  // The first pass only counts changers and settled drives, so drive_total excludes drives dropped
  // as duplicate keys.
  return {Success, written(in.payload(payload_member::ext_lsscsi_devices), [](const payload_bytes& payload, json_writer& out) {
            unsigned int changer_count = 0;
            unsigned int drive_total = 0;
            {
              vx_wire::archive_reader changers = payload.reader();
              read_settled_changers(changers, [&](const device_texts&, const changer_drives& drives) {
                ++changer_count;
                drive_total += static_cast<unsigned int>(drives.drives.size());
              });
            }
            out.raw("[[");
            out.unsigned_number(changer_count);
            out.raw(",[");
            {
              vx_wire::archive_reader changers = payload.reader();
              json_items items(out);
              read_settled_changers(changers, [&](const device_texts& medium, const changer_drives&) {
                write_device(items, medium);
                items.next().utf8_string(medium[device_texts::lun]);
              });
            }
            out.raw("]],[");
            out.unsigned_number(drive_total);
            out.raw(",[");
            {
              vx_wire::archive_reader changers = payload.reader();
              json_items items(out);
              read_settled_changers(changers, [&](const device_texts& medium, const changer_drives& drives) {
                for (const changer_drives::drive& entry : drives.drives) {
                  // The drive's texts are read again from its stored offset, because
                  // changer_drives kept only the key and the offset.
                  const device_texts drive = vx_wire::device_texts_at(changers, entry.offset);
                  items.next().utf8_string(medium[device_texts::lun]);
                  write_device(items, drive);
                  items.next().utf8_string(drive[device_texts::lun]);
                  // Each drive row: changer LUN, seven device texts, drive LUN, then its key, ten
                  // items in all.
                  items.next().utf8_string(entry.key);
                }
              });
            }
            out.raw("]]]");
          })};
}

}  // namespace VXGUI::reply_rows
