/*
 * Reads a hosts-format file line by line. For each line whose names after the address include the
 * host, it collects the other names on that line. The two predicates build on get_aliases_by_host
 * and turn its failures, whether logged or thrown, into false.
 */
#include "common/host/hosts.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <fstream>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/current_function.hpp>

#include "common/text/errno_text.h"
#include "config/quoting.h"
#include "logging/vx_logger.h"

namespace vx_utils_common::hosts {

std::optional<std::vector<std::string>> get_aliases_by_host(const std::string& host, const std::string& hosts_file) {
  try {
    std::ifstream file(hosts_file);
    if (!file.is_open()) {
      // errno is copied at once, because building the log line may change it.
      const int error = errno;
      VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION
                                    << " : Could not open file: " << velarion::as_quoted_single(hosts_file)
                                    << ", reason : " << velarion_common::errno_to_msg_thread_safe(error)
                                    << std::endl;
      return std::nullopt;
    }
    std::vector<std::string> aliases;
    std::string line;
    std::vector<std::string> fields;
    while (std::getline(file, line)) {
      // A line starting with '#' is skipped before the general comment strip below.
      if (!line.empty() && line.front() == '#') continue;
      line.erase(std::min(line.find('#'), line.size()));
      boost::algorithm::trim(line);
      if (line.empty()) continue;
      boost::algorithm::split(fields, line, boost::algorithm::is_space());
      // A run of blanks splits into empty fields, which name nothing.
      fields.erase(std::remove(fields.begin(), fields.end(), std::string()), fields.end());
      // fields[0] is the address, so the host is searched for only among the names after it, and a
      // host equal only to the address matches nothing. A line with fewer than two fields names no
      // host.
      if (fields.size() < 2 || std::find(fields.begin() + 1, fields.end(), host) == fields.end()) continue;
      for (auto name = fields.begin() + 1; name != fields.end(); ++name) {
        // Every occurrence of `host` is skipped, so a line listing it twice adds no alias for it.
        if (*name != host) aliases.push_back(*name);
      }
    }
    return aliases;
  } catch (const std::exception& e) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << " : " << e.what() << std::endl;
    return std::nullopt;
  }
}

bool has_system_alias_in_set(const std::string& host, const std::unordered_set<std::string>& names,
                             const std::string& hosts_file) noexcept {
  try {
    const auto aliases = get_aliases_by_host(host, hosts_file);
    // An unreadable file means no alias.
    if (!aliases) return false;
    return std::any_of(aliases->begin(), aliases->end(),
                       [&](const std::string& alias) { return names.count(alias) != 0; });
  } catch (...) {
    return false;
  }
}

bool has_system_host_alias(const std::string& host, const std::string& alias, const std::string& hosts_file) noexcept {
  try {
    const auto aliases = get_aliases_by_host(host, hosts_file);
    return aliases && std::find(aliases->begin(), aliases->end(), alias) != aliases->end();
  } catch (...) {
    return false;
  }
}

}  // namespace vx_utils_common::hosts
