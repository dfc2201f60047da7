#include "core/paths.h"

#include <unistd.h>

#include <climits>

namespace rfid {

std::string executableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string path(buffer, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string libraryFileName(const std::string &name) {
#if defined(_WIN32)
  return name + ".dll";
#elif defined(__APPLE__)
  return name + ".dylib";
#else
  return name + ".so";
#endif
}

}  // namespace rfid
