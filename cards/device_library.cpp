/*
 * Finds the device library file in the directory, opens it and looks up each procedure named by
 * the procedure list into a DeviceLibrary. Any failure returns nothing and leaves a message in
 * error. boundDeviceLibrary hands out one static table, whose pointers stay null until it is
 * assigned.
 */
#include "cards/device_library.h"

#include <type_traits>

#include "core/paths.h"
#include "core/shared_library.h"

namespace rfid {

std::optional<DeviceLibrary> loadDeviceLibrary(const std::string &directory, std::string &error) {
  const std::string fileName = libraryFileName("function");
  const std::string path = libraryPath(directory, "function");
  // An empty path means there is no directory to look in.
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
  // Each lookup that fails adds its name to a comma-separated list, so every missing procedure is
  // reported at once.
  const auto each = [&](auto &procedure, const char *name) {
    procedure = shared.find<std::remove_reference_t<decltype(procedure)>>(name);
    if (procedure) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
    ++count;
  };
#define RFID_BIND_PROCEDURE(name) each(library.name, #name);
  RFID_FUNCTION_PROCEDURES(RFID_BIND_PROCEDURE)
#undef RFID_BIND_PROCEDURE

  if (count > 0) {
    // The library is closed here because no table is handed out.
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
