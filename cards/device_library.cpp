#include "cards/device_library.h"

#include <type_traits>

#include "core/paths.h"
#include "core/shared_library.h"

namespace rfid {

const std::array<const char *, 11> kDeviceProcedureNames{
    "ISO15693_Inventory", "ISO15693_Read", "ISO15693_Write", "UL_Request",
    "UL_HLRead",          "UL_HLWrite",    "MF_Halt",        "TypeB_Request",
    "TYPEB_SFZSNR",       "ReadUserInfo",  "WriteUserInfo",
};

std::optional<DeviceLibrary> loadDeviceLibrary(const std::string &directory, std::string &error) {
  const std::string fileName = libraryFileName("function");
  const std::string path = libraryPath(directory, "function");
  if (path.empty()) {
    error = "The device library " + fileName +
            " was not found beside the program: the program's own directory is unknown";
    return std::nullopt;
  }

  SharedLibrary shared;
  std::string reason;
  switch (shared.open(path, reason)) {
    case SharedLibrary::Outcome::Opened:
      break;
    case SharedLibrary::Outcome::NotFound:
      error = "The device library " + fileName + " was not found beside the program: " + path +
              " (" + reason + ")";
      return std::nullopt;
    case SharedLibrary::Outcome::NotLoaded:
      error = "The device library " + path + " could not be loaded (" + reason + ")";
      return std::nullopt;
  }

  DeviceLibrary library;
  std::string missing;
  int count = 0;
  std::size_t next = 0;
  const auto each = [&](auto &procedure) {
    const char *name = kDeviceProcedureNames[next++];
    procedure = shared.find<std::remove_reference_t<decltype(procedure)>>(name);
    if (procedure) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
    ++count;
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
    shared.close();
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
