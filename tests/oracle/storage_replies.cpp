/*
 * Row builders for storage pool, block device and cloud replies. The cloud rows decode their
 * payload member into a list of texts and then release it. The other rows give a fixed message,
 * some with a field or the rest of the reply appended, and an outcome: Completed for finished pool
 * changes, Success for a killed cleaning, Failure for refusals.
 */
#include "tests/oracle/storage_replies.h"

#include <QObject>
#include <QVariant>

namespace qt_oracle::reply_rows {

// A flat list: name, value, name, value...; the console pairs them up again.
ResultPair cloud_info(const reply_input& in) {
  vx_text_pair_list& pairs = in.payloads.cloud_info;
  QVariantList list;
  // Two entries per pair, since names and values are appended one after the other.
  list.reserve(static_cast<int>(2 * pairs.size()));
  // Pairs {("a","1"),("b","2")} give the list "a", "1", "b", "2".
  for (const auto& [name, value] : pairs) {
    list.append(decode(name));
    list.append(decode(value));
  }
  // Swapping with an empty list frees the pairs' storage and leaves the member consumed.
  vx_text_pair_list().swap(pairs);
  return {Success, list};
}

ResultPair cloud_bucket_list(const reply_input& in) {
  std::vector<std::string>& buckets = in.payloads.cloud_bucket_list;
  QVariantList list;
  list.reserve(static_cast<int>(buckets.size()));
  for (const std::string& bucket : buckets) list.append(decode(bucket));
  // Same release as cloud_info, emptying the bucket member.
  std::vector<std::string>().swap(buckets);
  return {Success, list};
}

ResultPair block_device_storage_added(const reply_input&) {
  // Finished additions and deletions report Completed, not Success; both exit 0.
  return {Completed, QObject::tr("Block device storage was added in pool")};
}

ResultPair path_added_in_pool(const reply_input&) {
  return {Completed, QObject::tr("The path is added successfully")};
}

ResultPair block_device_deleted(const reply_input&) {
  return {Completed, QObject::tr("Block device is deleted")};
}

ResultPair block_device_size_increased(const reply_input& in) {
  // The server's field, taken through in.field(), is shown after the message.
  return {Completed, QObject::tr("Block device size was increased to actual: %1").arg(in.field())};
}

ResultPair relative_path_refused(const reply_input&) {
  return {Failure, QObject::tr("It is not possible to add a folder using a relative path")};
}

ResultPair path_uuid_in_use(const reply_input&) {
  return {Failure, QObject::tr("It is not possible to add a folder because the chosen UUID is "
                               "already in use")};
}

ResultPair filesystem_on_block_device(const reply_input& in) {
  return {Failure, QObject::tr("Current block device already has a file system: %1").arg(in.rest())};
}

// Shows the keyword, not the device the server named after it.
ResultPair block_device_signature_exists(const reply_input&) {
  return {Failure, QObject::tr("Block device can't be added. It has file system already. %1")
                       .arg(QLatin1String("VELARION BLOCK DEVICE SIGNATURE EXISTS"))};
}

ResultPair block_device_in_pool(const reply_input& in) {
  return {Failure,
          QObject::tr("Block device is associated with pool already and has signature: %1")
              .arg(in.field())};
}

ResultPair unable_to_increase_block_device(const reply_input& in) {
  return {Failure, QObject::tr("Unable to increase block device size: %1").arg(in.field())};
}

ResultPair block_device_cleaning_killed(const reply_input&) {
  // Killing the cleaning counts as Success, unlike the other block device replies here.
  return {Success, QObject::tr("Cleaning of block device was killed")};
}

ResultPair unable_to_kill_block_device_cleaning(const reply_input&) {
  return {Failure, QObject::tr("Unable to kill cleaning of block device")};
}

ResultPair wrong_block_device(const reply_input&) {
  return {Failure, QObject::tr("Wrong block device")};
}

ResultPair path_exists_in_pool(const reply_input&) {
  return {Failure, QObject::tr("Current path exists in pool already")};
}

ResultPair path_doesnt_exist(const reply_input&) {
  return {Failure, QObject::tr("The path doesn't exist at media server")};
}

ResultPair path_not_a_directory(const reply_input&) {
  return {Failure, QObject::tr("The path at media server is not a directory")};
}

ResultPair root_path_refused(const reply_input&) {
  return {Failure, QObject::tr("Unable to use / as Velarion storage directory")};
}

ResultPair unable_to_delete_block_device(const reply_input&) {
  return {Failure, QObject::tr("Unable to delete block device")};
}

ResultPair cloud_unreachable(const reply_input&) {
  return {Failure, QObject::tr("Cloud with current parameters is unreachable")};
}

ResultPair wrong_pool_id(const reply_input& in) {
  // The rest of the reply after the keyword is shown as the pool ID.
  return {Failure, QObject::tr("Wrong pool ID: %1").arg(in.rest())};
}

ResultPair dynamic_pool_blocked(const reply_input&) {
  return {Failure, QObject::tr("Dynamic pool is blocked")};
}

ResultPair dynamic_pool_unavailable(const reply_input&) {
  return {Failure, QObject::tr("Dynamic pool unavailable")};
}

}  // namespace qt_oracle::reply_rows
