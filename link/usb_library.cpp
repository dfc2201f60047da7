#include <dlfcn.h>

#include "core/paths.h"
#include "link/link.h"

namespace rfid {

namespace {

using WriteFunction = int32_t (*)(int32_t device, int32_t length, const uint8_t *bytes);
using ReadFunction = int32_t (*)(int32_t device, int32_t length, uint8_t *buffer);

constexpr const char *kWriteName = "hidWriteData";
constexpr const char *kReadName = "hidReadData";

}  // namespace

UsbLibrary::UsbLibrary(std::string directory) {
  if (directory.empty()) directory = executableDirectory();
  // Only an absolute directory: a relative one would load from the current directory, where
  // anyone could plant a library of that name.
  if (directory.empty() || directory.front() != '/') return;
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  path_ = (directory == "/" ? std::string() : directory) + "/" + libraryFileName("usb");
}

void *UsbLibrary::symbol(const char *name) {
  if (path_.empty()) return nullptr;
  // Loaded on every transfer and never released: a later call finds it already loaded.
  void *handle = dlopen(path_.c_str(), RTLD_NOW);
  if (handle == nullptr) return nullptr;
  return dlsym(handle, name);
}

int32_t UsbLibrary::write(int32_t length, const uint8_t *bytes) {
  auto *writeData = reinterpret_cast<WriteFunction>(symbol(kWriteName));
  // A library that cannot read the reply would leave the reader's answer unseen: it counts as
  // missing, and nothing is written.
  if (writeData == nullptr || symbol(kReadName) == nullptr) return -1;
  return writeData(0, length, bytes);
}

int32_t UsbLibrary::read(int32_t length, uint8_t *buffer) {
  auto *readData = reinterpret_cast<ReadFunction>(symbol(kReadName));
  if (readData == nullptr) return 0;
  return readData(0, length, buffer);
}

}  // namespace rfid
