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

bool UsbLibrary::bind() {
  if (write_ != nullptr) return true;
  if (path_.empty()) return false;
  // Looked for again on every transfer until found, so a library put in place later is taken;
  // once found it stays loaded for the whole run.
  void *handle = dlopen(path_.c_str(), RTLD_NOW);
  if (handle == nullptr) return false;
  auto *writeData = reinterpret_cast<WriteFunction>(dlsym(handle, kWriteName));
  auto *readData = reinterpret_cast<ReadFunction>(dlsym(handle, kReadName));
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
