/*
 * Bundles one vx_lsscsi record for the medium changer with a text-keyed map of drive records and
 * moves both through Boost serialization, keeping the class version the archive reported after
 * reading.
 */
#pragma once
// One medium changer with its drives, keyed by a name the sender chooses.

#include <cstdint>
#include <map>
#include <string>

#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include "records/vx_lsscsi.h"

class vx_ext_lsscsi {
 public:
  using drive_map = std::map<std::string, vx_lsscsi>;

  vx_ext_lsscsi() = default;

  vx_lsscsi& Get_medium() { return medium_; }
  const vx_lsscsi& Get_medium() const { return medium_; }
  drive_map& Get_drives() { return drives_; }
  const drive_map& Get_drives() const { return drives_; }

  std::uint32_t class_version() const { return class_version_; }

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    // Medium first, then drives: reading must follow the order the writer used, so swapping these
    // lines breaks every archive written before.
    ar & medium_;
    ar & drives_;
    class_version_ = version;
  }

 private:
  vx_lsscsi medium_;
  drive_map drives_;
  std::uint32_t class_version_ = 0;
};

BOOST_CLASS_VERSION(vx_ext_lsscsi, 0)
