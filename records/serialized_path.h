#pragma once
// One file-system entry as it travels in catalogue payloads and browse lists.

#include <cstdint>
#include <string>

#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

struct serialized_path {
  std::string path;
  // The class version that the archive carried; not itself archived.
  std::uint32_t class_version = 0;

  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    ar & path;
    class_version = version;
  }
};

BOOST_CLASS_VERSION(serialized_path, 0)
