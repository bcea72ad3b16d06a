// Large random payloads of every member through both roads: the client's
// in-place reading and its rows writing from the bytes, against the former
// decoding into the members and the Qt-based rows. Documents, messages and
// refusals must be the same bytes. The payloads are random but repeatable
// (a fixed seed per case), with the texts that make rows and writers work:
// multi-byte and broken UTF-8, controls, quotes, byte order marks, NULs,
// colour sequences, the keys the rows look for, present or missing.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "channel/payload_framing.h"
#include "records/payload_members.h"
#include "records/wire_texts.h"
#include "tests/oracle/differential.h"
#include "tests/oracle/payload_bodies.h"

namespace {

using boost::property_tree::ptree;
using vx_wire::payload_member;

class random_payloads {
 public:
  explicit random_payloads(unsigned seed) : random_(seed) {}

  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  bool one_in(std::size_t n) { return below(n) == 0; }

  // A text of a few pieces, each an awkward one now and then.
  std::string text(std::size_t pieces = 4) {
    static const std::string_view awkward[] = {
        "\xc3\xa9t\xc3\xa9", "\xe2\x82\xac",       "\xf0\x9f\x98\x80", "\xc3",     "\xa9",    "\xed\xa0\x80",
        "\xef\xbb\xbf",      "\xf4\x90\x80\x80",   "\xc0\xaf",         "\"",       "\\",      "/",
        "\b\f\n\r\t",        std::string_view("\0", 1), "\x01\x1f\x7f", "\x1b[1;31m", "\x1b[0m", "\x1b[m",
        ":SEPARATE:",        ":PWD_SEPARATE:",     " ",                "",         "\xd9\xa3", "%1"};
    std::string out;
    for (std::size_t n = below(pieces + 1); n > 0; --n) {
      if (one_in(3)) {
        out += awkward[below(std::size(awkward))];
      } else {
        out += words_[below(std::size(words_))];
      }
    }
    return out;
  }

  std::vector<std::string> texts(std::size_t count) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(text());
    return out;
  }

  // A status report: the changer line first (a slot count now and then
  // missing), then drives and storage elements, some of them import/export.
  std::vector<std::string> mtx_status(std::size_t count) {
    std::vector<std::string> lines;
    lines.push_back(one_in(8) ? text() : "  Storage Changer /dev/sg3:1 Drives, " + std::to_string(below(500)) + " Slots");
    for (std::size_t i = 1; i < count; ++i) {
      std::string line = one_in(2) ? "      Storage Element " + std::to_string(i) + ":Full" : text();
      if (one_in(5)) line += " IMPORT/EXPORT";
      lines.push_back(line);
    }
    return lines;
  }

  vx_lsscsi device() {
    vx_lsscsi d;
    static const char* const types[] = {"mediumx", "tape", "disk", "mediumx ", ""};
    d.set(text(1), one_in(4) ? text(1) : types[below(std::size(types))], text(1), text(1), text(1), text(1), text(1),
          text(1));
    return d;
  }

  // A tree whose nodes use the keys the rows look for, each now and then
  // missing, repeated, or holding data beside children.
  ptree tree(unsigned depth, std::size_t width) {
    ptree node;
    if (depth == 0 || one_in(3)) {
      node.data() = text(2);
      if (depth == 0 || !one_in(40)) return node;
    }
    for (std::size_t n = below(width + 1); n > 0; --n) {
      const std::string key = one_in(3) ? text(1) : keys_[below(std::size(keys_))];
      node.push_back({key, tree(depth - 1, width)});
    }
    return node;
  }

  // Nodes that hold every key of `keys` as leaves (in a random order, with
  // extra children) unless `complete` is false, when a key may be missing.
  ptree list_of_nodes(std::size_t count, const std::vector<std::string>& keys, bool complete) {
    ptree list;
    for (std::size_t i = 0; i < count; ++i) {
      ptree node;
      for (const std::string& key : keys) {
        if (!complete && one_in(40)) continue;
        node.push_back({key, ptree(text(2))});
        if (one_in(10)) node.push_back({key, ptree(text(1))});
      }
      if (one_in(4)) node.push_back({keys_[below(std::size(keys_))], tree(2, 2)});
      list.push_back({one_in(2) ? std::string() : text(1), node});
    }
    return list;
  }

 private:
  std::mt19937 random_;
  const char* words_[8] = {"/home", "backup", "VEND", "Storage Element", "file.txt", "2026-12-01", "IMPORT/EXPORT", "42"};
  const char* keys_[22] = {"Files",      "filename", "owner",         "size",       "date",      "time",
                           "permissions", "file_path", "device",       "id",         "repository_id", "type",
                           "repository_created_at", "updated_at", "email", "name",   "full_name", "path",
                           "",           "",         "a.b",           "Files"};
};

// The reply keyword that announces each member's payload.
const char* keyword_of(payload_member member) {
  using namespace vx_wire;
  switch (member) {
    case payload_member::header_labels: return look_module_header_labels;
    case payload_member::resource_list: return look_module_resource_list;
    case payload_member::restore_parameters: return look_module_restore_parameters_list;
    case payload_member::backup_parameters: return look_module_backup_parameters_list;
    case payload_member::catalog: return look_catalog;
    case payload_member::crypto_algorithms: return look_clients_supported_crypto_algorithms;
    case payload_member::cloud_bucket_list: return cloud_bucket_list;
    case payload_member::file_listing: return send_file_listing;
    case payload_member::entities_desc: return send_entities_desc;
    case payload_member::lsscsi_devices: return send_requested_lsscsi;
    case payload_member::ext_lsscsi_devices: return send_requested_ext_lsscsi;
    case payload_member::mtx_status: return send_requested_mtx_status;
    case payload_member::cloud_info: return send_cloud_info;
    case payload_member::task_log: return send_server_task_log;
    case payload_member::repositories: return send_repositories;
    case payload_member::granular_restore_files: return send_files_for_granular_restore;
    case payload_member::backup_resources: return send_backup_resources;
    case payload_member::tape_cartridges: return tape_cartridges_listed;
    case payload_member::health_check_results: return send_health_check_results;
    case payload_member::email_users: return send_list_of_email_users;
    case payload_member::mailbox_folders: return send_list_of_mailbox_folders;
    case payload_member::mailbox_messages: return send_list_of_mailbox_messages;
  }
  return "";
}

// A random payload of `member` with about `size` elements.
vxm_payloads payload_of(payload_member member, random_payloads& r, std::size_t size) {
  vxm_payloads p;
  const bool complete = !r.one_in(3);
  switch (member) {
    case payload_member::header_labels: p.header_labels = r.texts(size); break;
    case payload_member::resource_list: p.resource_list = r.texts(size); break;
    case payload_member::restore_parameters: p.restore_parameters = r.texts(size); break;
    case payload_member::backup_parameters: p.backup_parameters = r.texts(size); break;
    case payload_member::crypto_algorithms: p.crypto_algorithms = r.texts(size); break;
    case payload_member::cloud_bucket_list: p.cloud_bucket_list = r.texts(size); break;
    case payload_member::backup_resources: p.backup_resources = r.texts(size); break;
    case payload_member::catalog:
      for (const std::string& path : r.texts(size)) p.catalog.push_back({path, 0});
      break;
    case payload_member::mtx_status: p.mtx_status = r.mtx_status(size); break;
    case payload_member::cloud_info:
      for (std::size_t i = 0; i < size; ++i) p.cloud_info.emplace_back(r.text(), r.text());
      break;
    case payload_member::task_log: p.task_log = r.text(size); break;
    case payload_member::tape_cartridges: p.tape_cartridges = r.text(size); break;
    case payload_member::health_check_results: p.health_check_results = r.text(size); break;
    case payload_member::lsscsi_devices:
      for (std::size_t i = 0; i < size; ++i) p.lsscsi_devices.push_back(r.device());
      break;
    case payload_member::ext_lsscsi_devices:
      for (std::size_t i = 0; i < size / 4; ++i) {
        vx_ext_lsscsi changer;
        changer.Get_medium() = r.device();
        for (std::size_t d = r.below(6); d > 0; --d) changer.Get_drives()[r.text(1)] = r.device();
        p.ext_lsscsi_devices.push_back(changer);
      }
      break;
    case payload_member::file_listing:
      p.file_listing.push_back({"Files", r.list_of_nodes(size / 4, {"filename", "owner", "size", "date", "time", "permissions"},
                                                        complete)});
      if (r.one_in(3)) p.file_listing.push_back({"Summary", r.tree(2, 3)});
      if (r.one_in(4)) p.file_listing = r.tree(4, 6);
      break;
    case payload_member::granular_restore_files:
      p.granular_restore_files =
          r.list_of_nodes(size / 4, {"file_path", "device", "id", "repository_id", "size", "type", "owner",
                                     "repository_created_at", "updated_at", "permissions"},
                          complete);
      break;
    case payload_member::entities_desc:
    case payload_member::repositories:
      p.entities_desc = r.tree(5, 5);
      p.repositories = p.entities_desc;
      if (complete) p.entities_desc.data().clear();
      break;
    case payload_member::email_users: p.email_users = r.list_of_nodes(size / 2, {"email", "name"}, false); break;
    case payload_member::mailbox_folders:
      p.mailbox_folders = r.list_of_nodes(size / 2, {"name", "full_name"}, complete);
      break;
    case payload_member::mailbox_messages:
      p.mailbox_messages = r.list_of_nodes(size / 2, {"path", "subject"}, false);
      break;
  }
  return p;
}

class PayloadsDifferential : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PayloadsDifferential, LargeRandomPayloadsMakeTheSameBytes) {
  const auto member = static_cast<payload_member>(GetParam());
  for (unsigned seed = 1; seed <= 6; ++seed) {
    random_payloads random(seed * 1000 + static_cast<unsigned>(GetParam()));
    const vxm_payloads payloads = payload_of(member, random, seed == 6 ? 20000 : 500 * seed);
    const std::string body = archive_oracle::member_archive(payloads, member);
    const std::string stream = vx_channel::frame_header(body.size()) + body;
    EXPECT_EQ(vx_differential::payload_difference(keyword_of(member), stream, "REQUEST"), "")
        << vx_wire::name_of(member) << ", seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Members, PayloadsDifferential, ::testing::Range<std::size_t>(0, vx_wire::payload_member_count),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return std::string(vx_wire::name_of(static_cast<payload_member>(info.param)));
                         });

}  // namespace
