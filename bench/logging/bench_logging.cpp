// The logging framework against spdlog used directly, in one run: a
// statement below the threshold, direct delivery to the log file, and the
// producer side of queued delivery. Both write the same line to a file in a
// temporary installation root; the ratios are printed at the end.

#include <benchmark/benchmark.h>
#include <spdlog/async.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "logging/vx_logger.h"

namespace {

namespace fs = std::filesystem;

fs::path g_root;

// The framework as it runs after reading its default configuration, with a
// limit high enough that neither side rotates.
void configure_framework() {
  VxLogStream::read_config_.store(false);
  VxLogStream::set_properties(VxLogLvl::Info, 4096, 10);
}

std::shared_ptr<spdlog::logger> spdlog_file_logger(const std::string& name, bool flush_each) {
  auto logger = spdlog::basic_logger_mt(name, (g_root / "log" / (name + ".log")).string(), true);
  logger->set_pattern("[%Y-%m-%d %H:%M:%S] Info: %v");
  logger->set_level(spdlog::level::info);
  if (flush_each) logger->flush_on(spdlog::level::info);
  return logger;
}

void BM_Vx_FilteredStatement(benchmark::State& state) {
  configure_framework();
  int value = 0;
  for (auto _ : state) {
    VxLogWrapper(VxLogLvl::Debug) << "short message " << ++value << std::endl;
    benchmark::ClobberMemory();
  }
}

void BM_Spdlog_FilteredStatement(benchmark::State& state) {
  auto logger = spdlog_file_logger("filtered", false);
  int value = 0;
  for (auto _ : state) {
    logger->debug("short message {}", ++value);
    benchmark::ClobberMemory();
  }
  spdlog::drop("filtered");
}

void BM_Vx_DirectFile(benchmark::State& state) {
  configure_framework();
  int value = 0;
  for (auto _ : state) VxLogWrapper(VxLogLvl::Info) << "short message " << ++value << std::endl;
}

void BM_Spdlog_BasicFileSink(benchmark::State& state) {
  auto logger = spdlog_file_logger("basic", false);
  int value = 0;
  for (auto _ : state) logger->info("short message {}", ++value);
  logger->flush();
  spdlog::drop("basic");
}

// Each line reaches the file before the call returns, as with the framework.
void BM_Spdlog_BasicFileSinkFlushEach(benchmark::State& state) {
  auto logger = spdlog_file_logger("flushed", true);
  int value = 0;
  for (auto _ : state) logger->info("short message {}", ++value);
  spdlog::drop("flushed");
}

void BM_Vx_QueuedProducer(benchmark::State& state) {
  configure_framework();
  VxLogStream::LogsQueueHandlerController controller;
  int value = 0;
  for (auto _ : state) VxLogWrapper(VxLogLvl::Info) << "short message " << ++value << std::endl;
}

// The same bound and overflow rule as the framework's queue: 10000 records, oldest dropped.
void BM_Spdlog_AsyncProducer(benchmark::State& state) {
  auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>((g_root / "log" / "async.log").string(), true);
  auto pool = std::make_shared<spdlog::details::thread_pool>(10000, 1);
  auto logger = std::make_shared<spdlog::async_logger>("async", sink, pool, spdlog::async_overflow_policy::overrun_oldest);
  logger->set_pattern("[%Y-%m-%d %H:%M:%S] Info: %v");
  int value = 0;
  for (auto _ : state) logger->info("short message {}", ++value);
}

BENCHMARK(BM_Vx_FilteredStatement);
BENCHMARK(BM_Spdlog_FilteredStatement);
BENCHMARK(BM_Vx_DirectFile);
BENCHMARK(BM_Spdlog_BasicFileSink);
BENCHMARK(BM_Spdlog_BasicFileSinkFlushEach);
BENCHMARK(BM_Vx_QueuedProducer);
BENCHMARK(BM_Spdlog_AsyncProducer);

// Prints the usual table, then the ratios the figures are judged by.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        cpu_ns_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto time = [&](const char* name) { return cpu_ns_.count(name) ? cpu_ns_[name] : 0.0; };
    auto ratio = [&](const char* ours, const char* theirs) {
      return time(ours) > 0 ? time(theirs) / time(ours) : 0.0;
    };
    std::printf("\nLogging against spdlog (ratio = spdlog CPU time / our CPU time per statement):\n");
    std::printf("  filtered statement:            %.2f ns (spdlog %.2f ns), target <= 5 ns\n",
                time("BM_Vx_FilteredStatement"), time("BM_Spdlog_FilteredStatement"));
    std::printf("  direct file delivery:          %.2fx of spdlog basic_file_sink_mt (buffered), target >= 0.5x\n",
                ratio("BM_Vx_DirectFile", "BM_Spdlog_BasicFileSink"));
    std::printf("  direct file delivery:          %.2fx of spdlog basic_file_sink_mt flushing every line\n",
                ratio("BM_Vx_DirectFile", "BM_Spdlog_BasicFileSinkFlushEach"));
    std::printf("  queued delivery, producer:     %.2fx of spdlog async_logger, target >= 1.0x\n",
                ratio("BM_Vx_QueuedProducer", "BM_Spdlog_AsyncProducer"));
  }

 private:
  // CPU time of the benchmark thread: on a shared machine it does not count
  // the time the thread waited for a core, and for queued delivery it is
  // exactly the producer's side.
  std::map<std::string, double> cpu_ns_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = (fs::temp_directory_path() / "vx_bench_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  g_root = pattern;
  fs::create_directories(g_root / "etc");
  fs::create_directories(g_root / "log");
  ::setenv("VELARION_ROOT", g_root.c_str(), 1);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  {
    std::lock_guard<std::recursive_mutex> lock(VxLogStream::properties_mtx);
    VxLogStream::default_loggers_.clear();
  }
  spdlog::shutdown();
  std::error_code ignored;
  fs::remove_all(g_root, ignored);
  return 0;
}
