/*
 * Starts and stops queued delivery. The controller raises the shared flag, starts the worker and
 * switches statements to the queue. The worker drains batches under properties_mtx into each
 * record's own destinations, the defaults and the matching mask lists.
 */
#include <cassert>

#include "logging/log_stream.h"

std::atomic<bool> VxLogStream::LogsQueueHandlerController::asyncLoggingEnabled{false};

VxLogStream::LogsQueueHandlerController::LogsQueueHandlerController() {
  assert(!asyncLoggingEnabled.load() && "only one LogsQueueHandlerController at a time");
  asyncLoggingEnabled.store(true);
  worker_ = std::thread(&VxLogStream::logs_queue_handler_func, this);
  logging_function_current.store(1);
}

VxLogStream::LogsQueueHandlerController::~LogsQueueHandlerController() {
  // Statements go back to direct delivery before the worker is told to stop and woken.
  logging_function_current.store(0);
  asyncLoggingEnabled.store(false);
  logsQueue.releaseReaders();
  worker_.join();
}

void VxLogStream::logs_queue_handler_func(LogsQueueHandlerController* /*controller*/) {
  using Controller = LogsQueueHandlerController;
  decltype(logsQueue)::Batch batch;
  while (Controller::asyncLoggingEnabled.load()) {
    // A timed wait, so the flag is rechecked even when no records arrive.
    logsQueue.popWait(batch, 300);
    std::lock_guard<std::recursive_mutex> lock(properties_mtx);
    // Checked per record, so after the controller's destructor clears the flag the rest of the
    // batch is dropped.
    while (Controller::asyncLoggingEnabled.load() && !batch.empty()) {
      vxLog record = std::move(batch.front());
      batch.pop_front();
      try {
        write_to_loggers(record.text, record.level, record.loggers, record.colour);
        finalize_all_of(record.loggers);
        write_to_loggers(record.text, record.level, default_loggers_, record.colour);
        for (auto& entry : log_level_mask_default_loggers_) {
          if ((entry.first & record.level) != 0 && !entry.second.empty()) {
            write_to_loggers(record.text, record.level, entry.second, record.colour);
          }
        }
      } catch (...) {
        // A failing record must not end queued delivery for the others.
      }
    }
    try {
      finalize_all_of(default_loggers_);
      for (auto& entry : log_level_mask_default_loggers_) finalize_all_of(entry.second);
    } catch (...) {
    }
  }
}
