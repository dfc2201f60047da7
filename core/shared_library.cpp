#include "core/shared_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "core/file_type.h"
#include "core/paths.h"

namespace rfid {

std::string libraryPath(const std::string &directory, const std::string &name) {
  std::string dir = directory.empty() ? executableDirectory() : directory;
  if (dir.empty() || dir.front() != '/') return {};
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return (dir == "/" ? std::string() : dir) + "/" + libraryFileName(name);
}

SharedLibrary::Outcome SharedLibrary::open(const std::string &path, std::string &reason) {
  close();
  if (path.empty() || path.front() != '/') {
    reason = "no absolute path";
    return Outcome::NotFound;
  }
  // The loader takes a path, not an open file, so the file is looked at first. Whoever can
  // put another file in its place between the look and the load can as well put in a library
  // of their own; the look is there so that a pipe or device found at the path does not hold
  // the tool.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    reason = std::strerror(errno);
    return Outcome::NotFound;
  }
  if (const std::optional<std::string> notRegular = notRegularFileReason(info.st_mode)) {
    reason = *notRegular;
    return Outcome::NotFound;
  }
  // The path holds a slash, so the loader takes it as it stands and searches nowhere else.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr) return Outcome::Opened;
  const char *said = dlerror();
  reason = said != nullptr ? said : "unknown reason";
  // The loader's reason usually repeats the path in front.
  if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
  return Outcome::NotLoaded;
}

void *SharedLibrary::address(const char *name) const {
  if (handle_ == nullptr) return nullptr;
  dlerror();
  void *found = dlsym(handle_, name);
  return dlerror() != nullptr ? nullptr : found;
}

void SharedLibrary::close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace rfid
