#pragma once
// One log statement, and the framework's process-wide state.
//
// A statement collects its text behind the prefix "[<local time>] <level>: "
// and delivers it when it is destroyed: directly, in the destroying thread,
// or, while a LogsQueueHandlerController exists, through the bounded queue
// that one worker thread empties. Destinations are the defaults, the lists
// registered per level mask, and the statement's own.
//
// The static settings are changed only under properties_mtx by the
// configuration functions below. The destination lists are changed only
// while no direct delivery is under way: a reconfiguration clears
// m_logging_enabled and waits (at most 3 s) for sync_writers_in_progress to
// reach 0; a direct delivery announces itself before it checks the flag.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "logging/console_colours.h"
#include "logging/destination.h"
#include "logging/log_level.h"
#include "logging/reporting_types.h"
#include "logging/reports_queue.h"
#include "logging/text_stream.h"

namespace VxDestinationStrategy {
enum destinationStrategy : std::uint8_t { AllDestinations = 0, MostSpecific = 1 };
}

class VxLogStream {
 public:
  using Loggers = std::vector<VxDestination::VxLoggerPtr>;
  using DeliveryFunction = void (*)(VxLogStream&);

  // Statements handed to the queue: the text and the own destinations move in.
  struct vxLog {
    vxLog(VxLogLvl::Level level, std::string text, bool colour, Loggers loggers)
        : level(level), text(std::move(text)), colour(colour), loggers(std::move(loggers)) {}
    VxLogLvl::Level level;
    std::string text;
    bool colour;
    Loggers loggers;
  };

  // While one exists, statements are queued and its worker delivers them.
  // Only one may exist at a time. Destroying it stops queuing at once;
  // records not yet delivered then are dropped.
  class LogsQueueHandlerController {
   public:
    LogsQueueHandlerController();
    virtual ~LogsQueueHandlerController();
    LogsQueueHandlerController(const LogsQueueHandlerController&) = delete;
    LogsQueueHandlerController& operator=(const LogsQueueHandlerController&) = delete;

    static bool isAsyncLoggingEnabled() { return asyncLoggingEnabled.load(); }
    static std::atomic<bool> asyncLoggingEnabled;

   private:
    std::thread worker_;
  };

  // Each destination is an owned VxLogger; they are kept in argument order.
  template <typename... Destinations,
            typename = std::enable_if_t<(std::is_convertible_v<Destinations&&, VxDestination::VxLoggerPtr> && ...)>>
  explicit VxLogStream(VxLogLvl::Level level, Destinations&&... destinations)
      : VxLogStream(level, VxDestinationStrategy::AllDestinations, std::forward<Destinations>(destinations)...) {}

  template <typename... Destinations>
  VxLogStream(VxLogLvl::Level level, VxDestinationStrategy::destinationStrategy strategy,
              Destinations&&... destinations)
      : text_(vx_logging_detail::acquire_text_stream()), level_(level), strategy_(strategy) {
    own_loggers_.reserve(sizeof...(destinations));
    (own_loggers_.emplace_back(std::forward<Destinations>(destinations)), ...);
    write_prefix();
  }

  // Delivers the statement; never throws.
  ~VxLogStream();
  VxLogStream(const VxLogStream&) = delete;
  VxLogStream& operator=(const VxLogStream&) = delete;

  template <typename T>
  VxLogStream& operator<<(const T& value) {
    *text_ << value;
    return *this;
  }
  VxLogStream& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    manipulator(*text_);
    return *this;
  }
  VxLogStream& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
    manipulator(*text_);
    return *this;
  }

  VxLogLvl::Level level() const { return level_; }
  const std::string& text() const { return text_->text(); }

  static void sync_logging_function(VxLogStream& statement);
  static void async_logging_function(VxLogStream& statement);

  // Renders `text` for each destination in order (colour where the
  // destination type and the level have one) and hands it to write_log.
  static void write_to_loggers(const std::string& text, VxLogLvl::Level level, Loggers& loggers, bool colour);
  // Whether texts for a destination of `type` get colour: the file and the
  // two console destinations; the console ones only as console_colours_ and
  // NO_COLOR allow (logging/console_colours.h) for their standard stream.
  static bool is_color_enabled(VxDestination::DestinationType type);

  static void enable_logging() { m_logging_enabled.store(true); }
  static void disable_logging() { m_logging_enabled.store(false); }

  // The logging configuration file "etc/vx_logger.config" of the installation.
  static std::string config_path();
  // Reads the configuration file into the settings and reassigns the default
  // destinations. False, with a warning on standard error and nothing
  // changed, when the file cannot be opened or lacks a required key.
  static bool load_properties();
  // Stores the settings, replaces the configuration file (a failed save is
  // ignored) and reassigns the default destinations.
  static void set_properties(VxLogLvl::Level level, std::uint64_t max_size_mb, std::uint64_t max_rotate,
                             bool locally, vx_reporting::LoggingType type, const std::string& syslog_host,
                             std::uint32_t syslog_port, vx_reporting::ConnectionType connection,
                             const std::string& server_host, const std::string& server_ip_version);
  // Local file only, no remote settings.
  static void set_properties(VxLogLvl::Level level, std::uint64_t max_size_mb, std::uint64_t max_rotate);
  // Rebuilds default_loggers_ from log_locally and logging_type. When direct
  // deliveries do not finish within 3 s nothing changes and logging stays
  // disabled until a later reassignment succeeds.
  static void assign_loggers_according_config();
  // Registers a destination for the statements whose level shares a bit
  // with `mask`, or empties every mask list, under the same rule as a
  // reassignment. False when deliveries did not finish in time.
  static bool add_mask_logger(VxLogLvl::MaskLevel mask, VxDestination::VxLoggerPtr logger);
  static bool clear_mask_loggers();

  // Puts every process-wide setting of the framework back to its value at
  // program start: the settings below, the file size and rotation limits,
  // the system-log and server destinations' settings. The next statement
  // reads the configuration again. For tests, while no other thread logs and
  // no LogsQueueHandlerController exists.
  static void restore_defaults();

  // The process-wide settings, and the code that writes each one:
  // - m_logging_enabled: enable_logging/disable_logging, stop_direct_delivery
  //   and the reassignment functions.
  // - read_config_: VxLogWrapper::readConfig (cleared once, at the first
  //   statement).
  // - global_log_level_, log_locally, logging_type: load_properties and
  //   set_properties, under properties_mtx.
  // - suppress_remote_server_logging_: the embedding program, before logging.
  // - default_loggers_: assign_loggers_according_config;
  //   log_level_mask_default_loggers_: add_mask_logger, clear_mask_loggers;
  //   both under properties_mtx while direct delivery is stopped.
  // - sync_writers_in_progress: each direct delivery, around its writes.
  // - logging_function_current: LogsQueueHandlerController.
  // - tag_: the embedding program, before any thread logs.
  // - console_colours_: load_properties (key "console_colours"), or the
  //   embedding program.
  static std::atomic<bool> m_logging_enabled;
  static std::atomic<bool> read_config_;
  static std::atomic<std::uint32_t> global_log_level_;
  static bool log_locally;
  static vx_reporting::LoggingType logging_type;
  static std::atomic<bool> suppress_remote_server_logging_;
  static std::recursive_mutex properties_mtx;
  static Loggers default_loggers_;
  static std::map<VxLogLvl::MaskLevel, Loggers> log_level_mask_default_loggers_;
  static std::atomic<std::uint32_t> sync_writers_in_progress;
  static std::atomic<std::uint8_t> logging_function_current;
  static std::string tag_;
  static std::atomic<VxDestination::ConsoleColours> console_colours_;
  static vx_reporting::ReportsQueue<vxLog> logsQueue;

 private:
  void write_prefix();
  // Clears m_logging_enabled and waits for direct deliveries to finish;
  // false when they did not within the bound (logging then stays disabled).
  static bool stop_direct_delivery();
  static void logs_queue_handler_func(LogsQueueHandlerController* controller);
  static void finalize_all_of(Loggers& loggers);

  std::unique_ptr<vx_logging_detail::TextStream> text_;
  VxLogLvl::Level level_;
  Loggers own_loggers_;
  VxDestinationStrategy::destinationStrategy strategy_;
  static constexpr std::array<DeliveryFunction, 2> delivery_functions_{&VxLogStream::sync_logging_function,
                                                                       &VxLogStream::async_logging_function};
  bool colour_ = true;
};
