/*
 * Implements a statement's prefix, its delivery on destruction and the rendering for each
 * destination. The destructor picks sync_logging_function or async_logging_function by
 * logging_function_current. The direct path writes while counted in sync_writers_in_progress, and
 * the reconfiguration functions wait for that count to fall to zero before changing destination
 * lists. Colour codes are added only for destination types that take them.
 */
#include "logging/log_stream.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <set>

#include <boost/algorithm/string/trim_all.hpp>

#include "logging/destination_factory.h"

std::atomic<bool> VxLogStream::m_logging_enabled{true};
std::atomic<bool> VxLogStream::read_config_{true};
std::atomic<std::uint32_t> VxLogStream::global_log_level_{VxLogLvl::InfoMask};
bool VxLogStream::log_locally = true;
vx_reporting::LoggingType VxLogStream::logging_type = vx_reporting::LoggingType::Local;
std::atomic<bool> VxLogStream::suppress_remote_server_logging_{false};
std::recursive_mutex VxLogStream::properties_mtx;
VxLogStream::Loggers VxLogStream::default_loggers_;
std::map<VxLogLvl::MaskLevel, VxLogStream::Loggers> VxLogStream::log_level_mask_default_loggers_;
std::atomic<std::uint32_t> VxLogStream::sync_writers_in_progress{0};
std::atomic<std::uint8_t> VxLogStream::logging_function_current{0};
std::string VxLogStream::tag_;
std::atomic<VxDestination::ConsoleColours> VxLogStream::console_colours_{VxDestination::ConsoleColours::Auto};
// Holds up to 10000 records; when full, the oldest record is dropped to make room.
vx_reporting::ReportsQueue<VxLogStream::vxLog> VxLogStream::logsQueue(10000, vx_reporting::OverloadStrategy::DropOldest);

namespace {

const char* const kColourReset = "\033[0m";

// Levels with a colour, and the destination types that receive colours.
const std::map<std::uint32_t, const char*> level_to_color{
    {VxLogLvl::Error, "\033[1;31m"}, {VxLogLvl::Warning, "\033[1;33m"}, {VxLogLvl::Debug, "\033[1;97m"}};
const std::set<VxDestination::DestinationType> colored_logging_enabled{
    VxDestination::STDOUT_LOGGER, VxDestination::STDERR_LOGGER, VxDestination::FILE_LOGGER};

// Null for levels with no colour, which are written plain.
const char* level_colour(VxLogLvl::Level level) {
  const auto found = level_to_color.find(level);
  return found == level_to_color.end() ? nullptr : found->second;
}

// "[YYYY-MM-DD HH:MM:SS] " of the current second; formatted once a second per thread.
const char* local_time_stamp() {
  // Thread-local, so threads share no buffer and the returned pointer stays valid until this
  // thread's next call in a later second.
  thread_local std::time_t cached_second = -1;
  thread_local char cached_text[64];
  const std::time_t now = std::time(nullptr);
  if (now != cached_second) {
    std::tm local {};
    ::localtime_r(&now, &local);
    std::snprintf(cached_text, sizeof cached_text, "[%04d-%02d-%02d %02d:%02d:%02d] ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    cached_second = now;
  }
  return cached_text;
}

// Keeps sync_writers_in_progress exact whatever way delivery ends.
struct DirectWriter {
  DirectWriter() { VxLogStream::sync_writers_in_progress.fetch_add(1); }
  ~DirectWriter() { VxLogStream::sync_writers_in_progress.fetch_sub(1); }
};

}  // namespace

void VxLogStream::write_prefix() {
  // Straight into the buffer: the prefix needs no stream formatting.
  std::string& text = text_->text();
  text += local_time_stamp();
  // With a tag, the prefix reads "[time] tag[pid] level: ".
  if (!tag_.empty()) {
    text += tag_;
    text += '[';
    text += std::to_string(::getpid());
    text += "] ";
  }
  const auto name = VxLogLvl::log_levels_info_.find(level_);
  // A level not in the table is written as "Unknown".
  text += name != VxLogLvl::log_levels_info_.end() ? name->second : VxLogLvl::to_string(level_);
  text += ": ";
}

VxLogStream::~VxLogStream() {
  try {
    const auto index = logging_function_current.load();
    // Index 0 is direct delivery and 1 queued; any other value delivers nothing.
    if (index < delivery_functions_.size()) delivery_functions_[index](*this);
  } catch (...) {
    // Destinations handle their own failures; nothing may leave a destructor.
  }
  // The text buffer goes back for reuse by a later statement.
  vx_logging_detail::release_text_stream(std::move(text_));
}

bool VxLogStream::is_color_enabled(VxDestination::DestinationType type) {
  if (colored_logging_enabled.count(type) == 0) return false;
  switch (type) {
    case VxDestination::STDOUT_LOGGER: return VxDestination::console_colours_wanted(console_colours_.load(), STDOUT_FILENO);
    case VxDestination::STDERR_LOGGER: return VxDestination::console_colours_wanted(console_colours_.load(), STDERR_FILENO);
    default: return true;
  }
}

void VxLogStream::write_to_loggers(const std::string& text, VxLogLvl::Level level, Loggers& loggers, bool colour) {
  const char* sequence = colour ? level_colour(level) : nullptr;
  std::string coloured;
  for (auto& logger : loggers) {
    // Plain text for uncoloured destinations, or when the level has no colour or colour is off for
    // the statement.
    if (sequence == nullptr || !is_color_enabled(logger->get_type())) {
      logger->write_log(text);
      continue;
    }
    // Rendered once, on the first coloured destination, and reused for the others. Example for
    // Warning and "a\nb": the Warning sequence, "a", reset, newline, the Warning sequence, "b",
    // reset, newline.
    if (coloured.empty()) {
      coloured = sequence;
      for (char c : boost::algorithm::trim_all_copy(text)) {
        if (c == '\n') {
          coloured += kColourReset;
          coloured += '\n';
          coloured += sequence;
        } else {
          coloured += c;
        }
      }
      coloured += kColourReset;
      coloured += '\n';
    }
    logger->write_log(coloured);
  }
}

void VxLogStream::sync_logging_function(VxLogStream& statement) {
  // Announcing before checking the flag closes the window in which a
  // reconfiguration could clear the flag, see no writer and change the
  // lists under a writer that had already passed the check.
  DirectWriter writer;
  if (!m_logging_enabled.load()) return;
  const std::uint32_t level = statement.level_;
  // Level filter: a statement whose level shares no bit with the global mask is dropped before any
  // list is looked at.
  if ((level & global_log_level_.load(std::memory_order_relaxed)) == 0) return;

  auto& masks = log_level_mask_default_loggers_;
  auto first = masks.begin();
  while (first != masks.end() && (first->first & level) == 0) ++first;
  // The first mask list whose mask shares a bit with the level decides: if there is none, or that
  // list is empty, the level counts as unclaimed.
  const bool unclaimed = first == masks.end() || first->second.empty();
  auto write_matching_masks = [&] {
    for (auto it = first; it != masks.end(); ++it) {
      if ((it->first & level) != 0 && !it->second.empty()) {
        write_to_loggers(statement.text(), statement.level_, it->second, statement.colour_);
      }
    }
  };

  auto& own = statement.own_loggers_;
  // With no own, default or claiming destination, the statement goes to standard output.
  if (own.empty() && default_loggers_.empty() && unclaimed) own.push_back(VxDestination::Stdout());

  switch (statement.strategy_) {
    case VxDestinationStrategy::AllDestinations:
      write_to_loggers(statement.text(), statement.level_, default_loggers_, statement.colour_);
      write_matching_masks();
      write_to_loggers(statement.text(), statement.level_, own, statement.colour_);
      break;
    // Own destinations first; otherwise the defaults when no mask claims the level, else the
    // matching mask lists only.
    case VxDestinationStrategy::MostSpecific:
      if (!own.empty()) {
        write_to_loggers(statement.text(), statement.level_, own, statement.colour_);
      } else if (unclaimed) {
        write_to_loggers(statement.text(), statement.level_, default_loggers_, statement.colour_);
      } else {
        write_matching_masks();
      }
      break;
    default:
      break;
  }

  // Every list is finalized, including those this statement did not write to.
  finalize_all_of(own);
  finalize_all_of(default_loggers_);
  for (auto& entry : masks) finalize_all_of(entry.second);
}

void VxLogStream::async_logging_function(VxLogStream& statement) {
  if (!m_logging_enabled.load()) return;
  // The text goes into a buffer that an earlier record of this thread left
  // behind when the full queue dropped it: under overload, producing a record
  // then allocates and frees nothing. The statement keeps its own buffer.
  thread_local std::string spare;
  std::string text = std::move(spare);
  text.assign(statement.text());
  // The own destinations move into the record, so the queue worker writes to them later, not this
  // statement.
  auto dropped = logsQueue.pushTakingDropped(
      vxLog(statement.level_, std::move(text), statement.colour_, std::move(statement.own_loggers_)));
  if (dropped) spare = std::move(dropped->text);
}

void VxLogStream::finalize_all_of(Loggers& loggers) {
  for (auto& logger : loggers) logger->write_log_finalize();
}

bool VxLogStream::stop_direct_delivery() {
  disable_logging();
  // 30 waits of 100 ms, about 3 s, before giving up with logging left disabled.
  for (int step = 0; sync_writers_in_progress.load() != 0; ++step) {
    if (step == 30) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

bool VxLogStream::add_mask_logger(VxLogLvl::MaskLevel mask, VxDestination::VxLoggerPtr logger) {
  std::lock_guard<std::recursive_mutex> lock(properties_mtx);
  if (!stop_direct_delivery()) return false;
  // operator[] creates the list for a new mask; the map keeps masks in ascending order, which is
  // the order delivery scans them.
  log_level_mask_default_loggers_[mask].push_back(std::move(logger));
  enable_logging();
  return true;
}

bool VxLogStream::clear_mask_loggers() {
  std::lock_guard<std::recursive_mutex> lock(properties_mtx);
  if (!stop_direct_delivery()) return false;
  log_level_mask_default_loggers_.clear();
  enable_logging();
  return true;
}
