// Preloaded into vx_command by the tests: a name resolver that never answers
// for names under "unanswered.invalid", as a dead name server would. Every
// other name goes to the system's resolver.

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <cstring>

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  static const char suffix[] = "unanswered.invalid";
  const std::size_t length = node != nullptr ? std::strlen(node) : 0;
  if (length >= sizeof suffix - 1 && std::strcmp(node + length - (sizeof suffix - 1), suffix) == 0) {
    ::sleep(120);
    return EAI_AGAIN;
  }
  using function = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto next = reinterpret_cast<function>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return next(node, service, hints, result);
}
