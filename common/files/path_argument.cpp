/*
 * Quotes a path as one shell word, prefixing "./" when it begins with one of option_signs. With
 * "-+=", for example, "-x" becomes the quoted "./-x".
 */
#include "common/files/path_argument.h"

#include <cstring>

#include "common/process/shell_quote.h"

namespace velarion_common {

std::string path_argument(const std::string& path, const char* option_signs) {
  const bool option_like =
      !path.empty() && path.front() != '\0' && std::strchr(option_signs, path.front()) != nullptr;
  if (option_like) return shell_quote("./" + path);
  return shell_quote(path);
}

}  // namespace velarion_common
