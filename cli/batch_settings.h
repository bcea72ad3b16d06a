#pragma once
// The settings of a batch from the environment.

#include <optional>
#include <string>

namespace vx_cli {

// The most requests of a batch in flight at once.
inline constexpr char jobs_variable[] = "VX_COMMAND_JOBS";
inline constexpr unsigned default_jobs = 1;
// More connections at once than a management service is built for, and more
// threads than a client machine needs.
inline constexpr unsigned most_jobs = 64;

struct jobs_setting {
  // Unset or empty give default_jobs; empty when the value is not a whole
  // number from 1 to most_jobs.
  std::optional<unsigned> jobs;
  std::string text;  // the variable's text as found, for messages
};
jobs_setting read_jobs_setting();

}  // namespace vx_cli
