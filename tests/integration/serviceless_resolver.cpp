// Preloaded into vx_command by the tests: a name resolver whose services
// database is empty, as on a machine without the installation's entries.
// Port numbers and every host name go to the system's resolver.

#include <dlfcn.h>
#include <netdb.h>

#include <cstring>

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  if (service != nullptr && *service != '\0' && std::strspn(service, "0123456789") != std::strlen(service)) {
    return EAI_SERVICE;
  }
  using function = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto next = reinterpret_cast<function>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return next(node, service, hints, result);
}
