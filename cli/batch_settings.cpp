/*
 * Reads the batch's job count from the environment, keeping the raw text for messages and leaving
 * jobs empty for any value that is not a whole number from 1 to most_jobs.
 */
#include "cli/batch_settings.h"

#include <cstdlib>

namespace vx_cli {

jobs_setting read_jobs_setting() {
  jobs_setting setting;
  const char* text = std::getenv(jobs_variable);
  if (text == nullptr || *text == '\0') {
    setting.jobs = default_jobs;
    return setting;
  }
  setting.text = text;
  unsigned long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return setting;
    value = value * 10 + static_cast<unsigned long>(*c - '0');
    // Checked after each digit, so "65" fails at its second digit and value cannot overflow.
    if (value > most_jobs) return setting;
  }
  if (value == 0) return setting;
  setting.jobs = static_cast<unsigned>(value);
  return setting;
}

}  // namespace vx_cli
