// Directory records and browse lists over generated trees, measured side by
// side with what a user would otherwise run:
//  - save_directory_files_info over a tree of N files against
//    `find DIR -printf` writing the same seven fields (target: at most 1.5x);
//  - ls_dirs_and_files of a directory of N entries against one of N/2
//    (target: full/half at most 2.3, as n log n allows).
// The runs of each pair alternate in every round, and the figures are the
// medians of the rounds, because the machine is shared.
//
// Usage: listing_bench [files (100000)] [rounds (9)]

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "common/files/directory_files_info.h"
#include "common/files/directory_listing.h"

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

double milliseconds(const std::function<void()>& run) {
  const auto start = clock_type::now();
  run();
  return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void make_files(const fs::path& dir, std::size_t count, std::size_t per_directory) {
  fs::create_directories(dir);
  for (std::size_t i = 0; i < count; ++i) {
    const fs::path sub = per_directory == 0 ? dir : dir / ("d" + std::to_string(i / per_directory));
    if (per_directory != 0 && i % per_directory == 0) fs::create_directories(sub);
    const int fd = ::open((sub / ("file_" + std::to_string(i * 7919 % 1000003))).c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, "x", 1) != 1) {
      std::perror("creating the tree");
      std::exit(1);
    }
    ::close(fd);
  }
}

// `find <tree> -printf <the fields of a file-info line>` with its output in `out`.
void run_find(const fs::path& tree, const fs::path& out) {
  static const std::string format =
      R"({"permissions":"%M","owner":"%U/%G","size":"%s","updated_at":"%TY-%Tm-%Td %TT",)"
      R"("file_path":"%P","device":"dev0","type":"%y"}\n)";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = {"find", tree.string(), "-mindepth", "1", "-printf", format};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string tz = "TZ=UTC";
  char* envp[] = {tz.data(), nullptr};
  pid_t pid = -1;
  if (::posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), envp) != 0) {
    std::perror("find");
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "find failed\n";
    std::exit(1);
  }
}

void run_ours(const fs::path& tree, const fs::path& out) {
  std::ofstream stream(out, std::ios::binary | std::ios::trunc);
  if (vx_utils_common::save_directory_files_info(tree.string(), "dev0", tree.string(), stream) != 0) {
    std::cerr << "save_directory_files_info failed\n";
    std::exit(1);
  }
}

std::size_t browse(const fs::path& dir) {
  std::vector<serialized_path> out;
  return velarion_common::ls_dirs_and_files(dir.string(), out);
}

std::size_t line_count(const fs::path& file) {
  std::ifstream in(file);
  return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t files = argc > 1 ? std::stoul(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 9;
  std::string pattern = (fs::temp_directory_path() / "vx_listing_bench_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path work = pattern;
  ::setenv("VELARION_ROOT", work.c_str(), 1);

  std::cout << "generating " << files << " files in a tree and " << files << " + " << files / 2
            << " in two flat directories under " << work << std::endl;
  make_files(work / "tree", files, 1000);
  make_files(work / "full", files, 0);
  make_files(work / "half", files / 2, 0);

  // Warm the caches once; check that both sides write a line per entry.
  run_ours(work / "tree", work / "ours.jsonl");
  run_find(work / "tree", work / "find.jsonl");
  const std::size_t ours_lines = line_count(work / "ours.jsonl");
  const std::size_t find_lines = line_count(work / "find.jsonl");
  if (ours_lines != find_lines) {
    std::cerr << "line counts differ: " << ours_lines << " vs " << find_lines << "\n";
    return 1;
  }
  const std::size_t full_entries = browse(work / "full");
  const std::size_t half_entries = browse(work / "half");

  std::vector<double> ours, find, full, half;
  for (int round = 0; round < rounds; ++round) {
    const bool ours_first = round % 2 == 0;
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == ours_first) {
        ours.push_back(milliseconds([&] { run_ours(work / "tree", work / "ours.jsonl"); }));
      } else {
        find.push_back(milliseconds([&] { run_find(work / "tree", work / "find.jsonl"); }));
      }
    }
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == ours_first) {
        full.push_back(milliseconds([&] { browse(work / "full"); }));
      } else {
        half.push_back(milliseconds([&] { browse(work / "half"); }));
      }
    }
  }
  fs::remove_all(work);

  const double ours_ms = median(ours), find_ms = median(find), full_ms = median(full), half_ms = median(half);
  std::printf("save_directory_files_info, %zu lines: %.1f ms; find -printf: %.1f ms; ratio %.2f (target <= 1.5)\n",
              ours_lines, ours_ms, find_ms, ours_ms / find_ms);
  std::printf("ls_dirs_and_files, %zu vs %zu records: %.1f ms vs %.1f ms; full/half %.2f (target <= 2.3)\n",
              full_entries, half_entries, full_ms, half_ms, full_ms / half_ms);
  std::printf("medians of %d alternating rounds\n", rounds);
  return 0;
}
