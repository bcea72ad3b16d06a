#include "common/text/base64.h"

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

namespace vx_utils_common {

namespace iterators = boost::archive::iterators;

std::string base64_encode(const std::string& bytes) {
  using encoder = iterators::base64_from_binary<iterators::transform_width<std::string::const_iterator, 6, 8>>;
  try {
    std::string text(encoder(bytes.begin()), encoder(bytes.end()));
    while (text.size() % 4 != 0) text += '=';
    return text;
  } catch (...) {
    return std::string();
  }
}

std::string base64_decode(const std::string& text) {
  using decoder = iterators::transform_width<iterators::binary_from_base64<std::string::const_iterator>, 8, 6>;
  try {
    std::string bytes(decoder(text.begin()), decoder(text.end()));
    // The decoder reads each "=" of the padding as six zero bits, which adds
    // one zero byte per "="; those bytes were never encoded.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    bytes.resize(bytes.size() > padding ? bytes.size() - padding : 0);
    return bytes;
  } catch (...) {
    return std::string();
  }
}

}  // namespace vx_utils_common
