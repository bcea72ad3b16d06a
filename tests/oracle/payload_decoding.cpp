/*
 * Defines decode_payload for the payload types instantiated below. It reads the body through a
 * bounded text archive and requires nothing to be left over after the value.
 */
#include "tests/oracle/payload_decoding.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Boost's own loaders for maps, strings and pairs; vectors and property trees
// load through the overloads of bounded_text_iarchive.h.
#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>

#include "tests/oracle/bounded_text_iarchive.h"
#include "records/serialized_path.h"
#include "records/vx_ext_lsscsi.h"
#include "records/vx_lsscsi.h"

namespace archive_oracle {

template <class T>
void decode_payload(const char* data, std::size_t size, T& target) {
  // An empty body is refused before any archive header is read.
  if (size == 0) throw payload_decoding_error("empty payload");
  bounded_text_iarchive archive(data, size);
  archive >> target;
  // Whatever the archive leaves after the value must pass this check, so a valid archive followed
  // by extra data still fails.
  archive.expect_end();
}

// The template body exists only in this file, so these seven explicit instantiations are the only
// types callers elsewhere can link against; adding a payload type needs a line here.
template void decode_payload(const char*, std::size_t, boost::property_tree::ptree&);
template void decode_payload(const char*, std::size_t, std::vector<std::string>&);
template void decode_payload(const char*, std::size_t, std::string&);
template void decode_payload(const char*, std::size_t,
                             std::vector<std::pair<std::string, std::string>>&);
template void decode_payload(const char*, std::size_t, std::vector<serialized_path>&);
template void decode_payload(const char*, std::size_t, std::vector<vx_lsscsi>&);
template void decode_payload(const char*, std::size_t, std::vector<vx_ext_lsscsi>&);

}  // namespace archive_oracle
