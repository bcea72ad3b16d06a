#include "channel/payload_framing.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/property_tree/ptree.hpp>

#include "channel/payload_decoding.h"
#include "records/serialized_path.h"
#include "records/vx_ext_lsscsi.h"
#include "records/vx_lsscsi.h"

namespace vx_channel {

namespace errc = boost::system::errc;

payload_announcement read_payload_header(std::string_view header) {
  payload_announcement announced;
  const auto length = parse_payload_header(header);
  if (!length) {
    announced.failure = payload_failure{make_error_code(errc::invalid_argument), ""};
  } else if (*length > max_payload_bytes) {
    announced.failure = payload_failure{make_error_code(errc::message_size),
                                        "announced payload of " + std::to_string(*length) +
                                            " bytes exceeds the limit of " + std::to_string(max_payload_bytes) +
                                            " bytes"};
  } else {
    announced.length = *length;
  }
  return announced;
}

template <class T>
std::optional<payload_failure> unframe_payload(std::string_view header, std::string_view body, T& target) {
  const payload_announcement announced = read_payload_header(header);
  if (announced.failure) return announced.failure;
  if (body.size() < announced.length) {
    return payload_failure{boost::asio::error::make_error_code(boost::asio::error::eof),
                           "the payload ended after " + std::to_string(body.size()) + " of " +
                               std::to_string(announced.length) + " bytes"};
  }
  try {
    decode_payload(body.data(), announced.length, target);
  } catch (const std::exception& e) {
    return payload_failure{make_error_code(errc::invalid_argument), std::string("unable to decode data: ") + e.what()};
  }
  return std::nullopt;
}

template std::optional<payload_failure> unframe_payload(std::string_view, std::string_view,
                                                        boost::property_tree::ptree&);
template std::optional<payload_failure> unframe_payload(std::string_view, std::string_view, std::vector<std::string>&);
template std::optional<payload_failure> unframe_payload(std::string_view, std::string_view, std::string&);
template std::optional<payload_failure> unframe_payload(std::string_view, std::string_view,
                                                        std::vector<std::pair<std::string, std::string>>&);
template std::optional<payload_failure> unframe_payload(std::string_view, std::string_view,
                                                        std::vector<serialized_path>&);
template std::optional<payload_failure> unframe_payload(std::string_view, std::string_view, std::vector<vx_lsscsi>&);
template std::optional<payload_failure> unframe_payload(std::string_view, std::string_view,
                                                        std::vector<vx_ext_lsscsi>&);

}  // namespace vx_channel
