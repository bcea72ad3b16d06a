#pragma once
// The payload members of one management exchange, decoded: one member per
// payload keyword, in the order the client declares them. What the client
// held before it read payloads in place; the oracles read them, and
// payload_bodies() turns them into the bodies the client keeps now.

#include <string>
#include <utility>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "records/serialized_path.h"
#include "records/vx_ext_lsscsi.h"
#include "records/vx_lsscsi.h"

using vx_text_list = std::vector<std::string>;
using vx_text_pair_list = std::vector<std::pair<std::string, std::string>>;

struct vxm_payloads {
  vx_text_list header_labels;
  vx_text_list resource_list;
  vx_text_list restore_parameters;
  vx_text_list backup_parameters;
  std::vector<serialized_path> catalog;
  vx_text_list crypto_algorithms;
  vx_text_list cloud_bucket_list;
  boost::property_tree::ptree file_listing;
  boost::property_tree::ptree entities_desc;
  std::vector<vx_lsscsi> lsscsi_devices;
  std::vector<vx_ext_lsscsi> ext_lsscsi_devices;
  vx_text_list mtx_status;
  vx_text_pair_list cloud_info;
  std::string task_log;
  boost::property_tree::ptree repositories;
  boost::property_tree::ptree granular_restore_files;
  vx_text_list backup_resources;
  std::string tape_cartridges;
  std::string health_check_results;
  boost::property_tree::ptree email_users;
  boost::property_tree::ptree mailbox_folders;
  boost::property_tree::ptree mailbox_messages;
};
