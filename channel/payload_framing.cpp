/*
 * Writes and reads the 8-character hexadecimal length header and checks a framed body without a
 * network. read_payload_header turns a parsed header into either a length or a failure;
 * unframe_payload adds the body-length check and archive validation on top of it.
 */
#include "channel/payload_framing.h"

#include <exception>
#include <iomanip>
#include <locale>
#include <string>

#include <boost/asio/error.hpp>

#include "records/archive_reader.h"
#include "records/payload_reading.h"

namespace vx_channel {

namespace errc = boost::system::errc;

std::string frame_header(std::size_t size) {
  std::ostringstream header;
  // The classic locale keeps grouping separators of a user locale out of the digits.
  header.imbue(std::locale::classic());
  // Padding is spaces on the left: 300 bytes gives "     12c", and the reader skips those spaces
  // as leading white space.
  header << std::setw(static_cast<int>(payload_header_bytes)) << std::hex << size;
  return header.str();
}

std::optional<std::size_t> parse_payload_header(std::string_view header) {
  std::istringstream in{std::string(header)};
  in.imbue(std::locale::classic());
  std::size_t length = 0;
  // A header with no hexadecimal digit after the white space, such as "zz", fails extraction and
  // yields nothing.
  if (!(in >> std::hex >> length)) return std::nullopt;
  return length;
}

payload_announcement read_payload_header(std::string_view header) {
  payload_announcement announced;
  const auto length = parse_payload_header(header);
  if (!length) {
    // The diagnostic stays empty because the text of invalid_argument says enough.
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

std::optional<payload_failure> unframe_payload(std::string_view header, std::string_view body,
                                               vx_wire::payload_kind kind) {
  const payload_announcement announced = read_payload_header(header);
  if (announced.failure) return announced.failure;
  // Only a short body fails; bytes past the announced length are cut off by substr below.
  if (body.size() < announced.length) {
    return payload_failure{boost::asio::error::make_error_code(boost::asio::error::eof),
                           "the payload ended after " + std::to_string(body.size()) + " of " +
                               std::to_string(announced.length) + " bytes"};
  }
  try {
    vx_wire::validate_payload(kind, body.substr(0, announced.length));
  } catch (const vx_wire::archive_error& e) {
    return payload_failure{make_error_code(errc::invalid_argument), std::string("unable to decode data: ") + e.what()};
  }
  return std::nullopt;
}

}  // namespace vx_channel
