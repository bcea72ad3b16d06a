/*
 * Decides whether a user belongs to a group by reading the user and group databases through
 * getpwnam_r and getgrnam_r, both driven by look_up_id, which owns the loop that retries with a
 * larger buffer. user_exists_in_group first resolves the user's primary gid and the group's gid
 * and answers at once when they match. Otherwise it asks getgrouplist for the user's full list,
 * sizing the array with a first call that only reports the count.
 */
#include "common/host/group_membership.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include <boost/current_function.hpp>

#include "config/quoting.h"
#include "logging/vx_logger.h"

namespace vx_utils_common {

namespace {

// Runs a reentrant look-up, growing its buffer until the entry fits, and
// keeps the id that `id_of` picks (the entry's texts live in the buffer).
template <typename Entry, typename Lookup, typename IdOf>
auto look_up_id(Lookup lookup, IdOf id_of) -> std::optional<decltype(id_of(std::declval<const Entry&>()))> {
  // Starts at 1024 bytes and doubles on each ERANGE while below 1 << 24. After 14 doublings the
  // buffer reaches 1 << 24 bytes, and a further ERANGE falls through to the no-value return.
  std::vector<char> buffer(1024);
  for (;;) {
    // A fresh entry and result pointer on each pass, so nothing from a call made with the smaller
    // buffer is kept.
    Entry entry{};
    Entry* found = nullptr;
    const int error = lookup(&entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 24)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // A missing name comes back as error 0 with `found` null. Both that case and a real error give
    // no value, so callers cannot tell them apart.
    if (error != 0 || found == nullptr) return std::nullopt;
    // Only the id is copied out, because the entry's strings point into `buffer`, which is freed
    // on return.
    return id_of(entry);
  }
}

std::optional<gid_t> primary_group_of(const std::string& user) {
  return look_up_id<passwd>(
      [&](passwd* entry, char* buffer, std::size_t size, passwd** found) {
        return ::getpwnam_r(user.c_str(), entry, buffer, size, found);
      },
      [](const passwd& entry) { return entry.pw_gid; });
}

std::optional<gid_t> group_id_of(const std::string& group) {
  return look_up_id<struct group>(
      [&](struct group* entry, char* buffer, std::size_t size, struct group** found) {
        return ::getgrnam_r(group.c_str(), entry, buffer, size, found);
      },
      [](const struct group& entry) { return entry.gr_gid; });
}

}  // namespace

bool user_exists_in_group(const std::string& user, const std::string& group) {
  const std::optional<gid_t> primary = primary_group_of(user);
  if (!primary) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": User " << velarion::as_quoted_single(user)
                                  << " not found" << std::endl;
    return false;
  }
  const std::optional<gid_t> wanted = group_id_of(group);
  if (!wanted) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Group " << velarion::as_quoted_single(group)
                                  << " not found" << std::endl;
    return false;
  }
  const gid_t primary_gid = *primary;
  const gid_t group_gid = *wanted;
  // A match with the primary group answers without calling getgrouplist.
  if (primary_gid == group_gid) return true;

  int count = 0;
  ::getgrouplist(user.c_str(), primary_gid, nullptr, &count);
  // At least one slot, so data() is a valid array even if the probe reported 0.
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 1)));
  count = static_cast<int>(groups.size());
  // A negative result means the array was still too small, as when membership changed between the
  // two calls. This is treated as a failure and not retried.
  if (::getgrouplist(user.c_str(), primary_gid, groups.data(), &count) < 0) {
    VxLogWrapper(VxLogLvl::Error) << BOOST_CURRENT_FUNCTION << ": Failed to get groups for user "
                                  << velarion::as_quoted_single(user) << std::endl;
    return false;
  }
  // On success `count` holds the number of entries filled, which may be fewer than the slots.
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), group_gid) != groups.end();
}

}  // namespace vx_utils_common
