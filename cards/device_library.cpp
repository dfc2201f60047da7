#include "cards/device_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "core/paths.h"

namespace rfid {

const std::array<const char *, 11> kDeviceProcedureNames{
    "ISO15693_Inventory", "ISO15693_Read", "ISO15693_Write", "UL_Request",
    "UL_HLRead",          "UL_HLWrite",    "MF_Halt",        "TypeB_Request",
    "TYPEB_SFZSNR",       "ReadUserInfo",  "WriteUserInfo",
};

namespace {

std::string absoluteDirectory(const std::string &directory) {
  if (directory.empty()) return executableDirectory();
  std::error_code ec;
  const auto path = std::filesystem::absolute(directory, ec);
  return ec ? directory : path.lexically_normal().string();
}

std::string lastDlError() {
  const char *reason = dlerror();
  return reason ? reason : "unknown reason";
}

template <typename Procedure>
void bind(void *handle, const char *name, Procedure &procedure, std::string &missing) {
  dlerror();
  void *address = dlsym(handle, name);
  if (dlerror() != nullptr || address == nullptr) {
    if (!missing.empty()) missing += ", ";
    missing += name;
    return;
  }
  procedure = reinterpret_cast<Procedure>(address);
}

}  // namespace

std::optional<DeviceLibrary> loadDeviceLibrary(const std::string &directory, std::string &error) {
  const std::string fileName = libraryFileName("function");
  std::string dir = absoluteDirectory(directory);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string path = (dir == "/" ? dir : dir + "/") + fileName;

  // The path holds a slash, so the loader takes it as it stands and searches nowhere else.
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::string reason = lastDlError();
    // The loader's reason usually repeats the path in front; the message names it already.
    if (reason.starts_with(path + ": ")) reason.erase(0, path.size() + 2);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
      error = "The device library " + fileName + " was not found beside the program: " + path +
              " (" + reason + ")";
    else
      error = "The device library " + path + " could not be loaded (" + reason + ")";
    return std::nullopt;
  }

  DeviceLibrary library;
  std::string missing;
  int count = 0;
  std::size_t next = 0;
  const auto each = [&](auto &procedure) {
    const char *name = kDeviceProcedureNames[next++];
    bind(handle, name, procedure, missing);
    if (!procedure) ++count;
  };
  // In the order of kDeviceProcedureNames.
  each(library.ISO15693_Inventory);
  each(library.ISO15693_Read);
  each(library.ISO15693_Write);
  each(library.UL_Request);
  each(library.UL_HLRead);
  each(library.UL_HLWrite);
  each(library.MF_Halt);
  each(library.TypeB_Request);
  each(library.TYPEB_SFZSNR);
  each(library.ReadUserInfo);
  each(library.WriteUserInfo);

  if (count > 0) {
    dlclose(handle);
    error = "The device library " + path +
            (count == 1 ? " has no procedure " : " has no procedures ") + missing + ".";
    return std::nullopt;
  }
  // Never closed: the procedures are called for the rest of the run.
  return library;
}

DeviceLibrary &boundDeviceLibrary() {
  static DeviceLibrary library;
  return library;
}

}  // namespace rfid
