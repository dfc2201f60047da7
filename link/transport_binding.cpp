#include "core/shared_library.h"
#include "link/link.h"

namespace rfid {

UsbLibrary::UsbLibrary(std::string directory) : path_(libraryPath(directory, "usb")) {}

bool UsbLibrary::bind() {
  if (write_ != nullptr) return true;
  if (path_.empty()) return false;
  // Looked for again on every transfer until found, so a library put in place later is taken;
  // once found it stays loaded for the whole run.
  SharedLibrary library;
  std::string reason;
  if (library.open(path_, reason) != SharedLibrary::Outcome::Opened) return false;
  auto *writeData = library.find<decltype(&::hidWriteData)>("hidWriteData");
  auto *readData = library.find<decltype(&::hidReadData)>("hidReadData");
  // A library that cannot read the reply would leave the reader's answer unseen: it counts as
  // missing, and nothing is written.
  if (writeData == nullptr || readData == nullptr) return false;
  write_ = writeData;
  read_ = readData;
  return true;
}

int32_t UsbLibrary::write(int32_t length, const uint8_t *bytes) {
  return bind() ? write_(0, length, bytes) : -1;
}

int32_t UsbLibrary::read(int32_t length, uint8_t *buffer) {
  return bind() ? read_(0, length, buffer) : 0;
}

}  // namespace rfid
