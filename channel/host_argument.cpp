#include "channel/host_argument.h"

#include <algorithm>

namespace vx_channel {

std::optional<host_and_service> split_host_argument(const std::string& text) {
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close == 1) return std::nullopt;
    std::string host = text.substr(1, close - 1);
    if (close + 1 == text.size()) return host_and_service{host, management_service};
    if (text[close + 1] != ':' || close + 2 == text.size()) return std::nullopt;
    return host_and_service{host, text.substr(close + 2)};
  }
  if (std::count(text.begin(), text.end(), ':') == 1) {
    const auto colon = text.find(':');
    if (colon == 0 || colon + 1 == text.size()) return std::nullopt;
    return host_and_service{text.substr(0, colon), text.substr(colon + 1)};
  }
  if (text.empty()) return std::nullopt;
  return host_and_service{text, management_service};
}

}  // namespace vx_channel
