#pragma once
// The aliases of a host in the system's host table. Each function reads
// kSystemHostsFile unless given another file (tests give their own).

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vx_utils_common::hosts {

inline constexpr char kSystemHostsFile[] = "/etc/hosts";

// The other names of every line that names `host` after its address, in
// file order, duplicates kept (so a host named on two lines gets the other
// names of both). Comments ("#" to the end of the line) and empty lines
// are ignored; names are separated by blanks and tabs, runs included. No
// value, after an Error, when the file cannot be read.
std::optional<std::vector<std::string>> get_aliases_by_host(const std::string& host,
                                                            const std::string& hosts_file = kSystemHostsFile);

// Whether any alias of `host` is in `names`; false when the aliases cannot
// be read. Never throws.
bool has_system_alias_in_set(const std::string& host, const std::unordered_set<std::string>& names,
                             const std::string& hosts_file = kSystemHostsFile) noexcept;

// Whether `alias` is among the aliases of `host`; false when they cannot be
// read. Never throws.
bool has_system_host_alias(const std::string& host, const std::string& alias,
                           const std::string& hosts_file = kSystemHostsFile) noexcept;

}  // namespace vx_utils_common::hosts
