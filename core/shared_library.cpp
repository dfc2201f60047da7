#include "core/shared_library.h"

#include <dlfcn.h>

#include "core/paths.h"

namespace rfid {

std::string libraryPath(const std::string &directory, const std::string &name) {
  std::string dir = directory.empty() ? executableDirectory() : directory;
  if (dir.empty() || dir.front() != '/') return {};
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return (dir == "/" ? std::string() : dir) + "/" + libraryFileName(name);
}

bool SharedLibrary::open(const std::string &path, std::string &reason) {
  close();
  if (path.empty() || path.front() != '/') {
    reason = "no absolute path";
    return false;
  }
  // The path holds a slash, so the loader takes it as it stands and searches nowhere else.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ != nullptr) return true;
  const char *said = dlerror();
  reason = said != nullptr ? said : "unknown reason";
  // The loader's reason usually repeats the path in front.
  if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
  return false;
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
