#include "core/paths.h"

#include <unistd.h>

#include <climits>

namespace rfid {

namespace {

std::string &executableLink() {
  static std::string link = "/proc/self/exe";
  return link;
}

}  // namespace

std::string executableDirectory() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink(executableLink().c_str(), buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  // Only an absolute path names a directory: anything else would be taken from the current
  // directory.
  if (path.front() != '/' || slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void setExecutableLink(std::string link) { executableLink() = std::move(link); }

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
