/*
 * Extracts the host of an http or https URL by a prefix test and searches for the first slash and
 * colon.
 */
#include "common/text/url.h"

#include <boost/algorithm/string/trim.hpp>

namespace velarion_common {

bool parse_url(const std::string& url, URLData& data) {
  const std::string text = boost::algorithm::trim_copy(url);
  std::string::size_type start = 0;
  for (const char* scheme : {"https://", "http://"}) {
    const std::string prefix(scheme);
    if (text.compare(0, prefix.size(), prefix) == 0) {
      start = prefix.size();
      break;
    }
  }
  // A start of zero means neither scheme matched.
  if (start == 0) return false;

  const std::string::size_type slash = text.find('/', start);
  std::string host = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
  const std::string::size_type colon = host.find(':');
  if (colon != std::string::npos) host.erase(colon);
  data.host = host;
  return !data.host.empty();
}

}  // namespace velarion_common
