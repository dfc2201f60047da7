// The transport library usb: hidWriteData and hidReadData, on the reader's HID device (backend
// "hid", the default) or on the simulated reader (RFID_USB=sim). The backend is chosen by the
// first call.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "abi/usb_abi.h"
#include "drivers/sim/reader_sim.h"
#include "drivers/usb/hid_link.h"

namespace {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int32_t write(int32_t length, const uint8_t *bytes) = 0;
  virtual int32_t read(int32_t length, uint8_t *buffer) = 0;
};

class SimBackend : public Backend {
 public:
  int32_t write(int32_t length, const uint8_t *bytes) override {
    return rfidsim::Reader::instance().write(length, bytes);
  }
  int32_t read(int32_t length, uint8_t *buffer) override {
    return rfidsim::Reader::instance().read(length, buffer);
  }
};

class HidapiBackend : public Backend {
 public:
  HidapiBackend()
      : hid_(rfidhid::parseDeviceName(std::getenv("RFID_HID_DEVICE")), rfidhid::hidapiOpener(),
             std::cerr) {}
  int32_t write(int32_t length, const uint8_t *bytes) override { return hid_.write(length, bytes); }
  int32_t read(int32_t length, uint8_t *buffer) override { return hid_.read(length, buffer); }

 private:
  rfidhid::HidBackend hid_;
};

// An RFID_USB that names no backend: nothing is written, and the reason is told once.
class NoBackend : public Backend {
 public:
  explicit NoBackend(std::string value) {
    std::cerr << "usb: RFID_USB=\"" << value
              << "\" names no backend: use RFID_USB=hid (the reader, the default) or "
                 "RFID_USB=sim (the simulated reader)"
              << std::endl;
  }
  int32_t write(int32_t, const uint8_t *) override { return -1; }
  int32_t read(int32_t, uint8_t *) override { return 0; }
};

std::mutex mutex;  // one transfer at a time

Backend &backend() {
  static const std::unique_ptr<Backend> chosen = []() -> std::unique_ptr<Backend> {
    const char *value = std::getenv("RFID_USB");
    const std::string name = value != nullptr ? value : "";
    if (name.empty() || name == "hid") return std::make_unique<HidapiBackend>();
    if (name == "sim") return std::make_unique<SimBackend>();
    return std::make_unique<NoBackend>(name);
  }();
  return *chosen;
}

}  // namespace

int32_t RFID_CALL hidWriteData(int32_t device, int32_t length, const uint8_t *bytes) {
  (void)device;  // one reader
  if (length > 0 && bytes == nullptr) return -1;
  std::lock_guard lock(mutex);
  return backend().write(length, bytes);
}

int32_t RFID_CALL hidReadData(int32_t device, int32_t length, uint8_t *buffer) {
  (void)device;
  if (length > 0 && buffer == nullptr) return 0;
  std::lock_guard lock(mutex);
  return backend().read(length, buffer);
}
