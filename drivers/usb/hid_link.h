// The hid backend of the transport library: reader frames over HID reports, and the reader's
// hidraw device opened through hidapi.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace rfidhid {

inline constexpr std::size_t kReportBytes = 64;  // data bytes of one report
inline constexpr int kReplyTimeoutMs = 1000;     // the whole reply, all its reports together

// One open HID device: the two calls the frame transfer needs.
class HidPort {
 public:
  virtual ~HidPort() = default;
  // Writes one output report (report ID first); returns the bytes written or -1.
  virtual int write(const uint8_t *data, std::size_t length) = 0;
  // Reads one input report into data within timeoutMs (0: do not wait); returns its bytes,
  // 0 when none came in time, -1 on an error.
  virtual int read(uint8_t *data, std::size_t length, int timeoutMs) = 0;
};

// Writes a frame as 64-byte output reports, each sent as 65 bytes with report ID 0 in front
// and the last one zero-padded. Returns length when every report went out whole, else -1.
// An empty frame sends nothing and returns 0.
int32_t writeFrame(HidPort &port, const uint8_t *bytes, int32_t length);

// Assembles a reply frame from input reports into buffer (room: length bytes) until the
// frame's length (its LL byte + 5) has arrived or timeoutMs has passed in all; bytes of the
// last report beyond the frame are dropped. Returns the frame bytes stored (0: nothing came).
// deviceFailed, when given, tells whether the reading ended on an error of the device rather
// than on time.
int32_t readFrame(HidPort &port, uint8_t *buffer, int32_t length, int timeoutMs = kReplyTimeoutMs,
                  bool *deviceFailed = nullptr);

// Discards input reports already waiting (a late reply to an earlier frame), so that the next
// reply read belongs to the next frame. Reads at most maxReports.
void drainInput(HidPort &port, int maxReports = 64);

// Where the reader is: RFID_HID_DEVICE's text.
struct DeviceName {
  enum class Kind { None, Invalid, VidPid, Path } kind = Kind::None;
  uint16_t vid = 0;
  uint16_t pid = 0;
  std::string path;
  std::string text;
};
// "VID:PID" in hex (e.g. "1234:abcd", each part 1 to 4 digits, "0x" allowed) or a path that
// starts with "/"; empty or missing is Kind::None; anything else Kind::Invalid.
DeviceName parseDeviceName(const char *text);

// Opens devices. The real one goes through hidapi; tests put in their own.
class PortOpener {
 public:
  enum class Result { Opened, NotFound, PermissionDenied, Failed };
  virtual ~PortOpener() = default;
  virtual Result open(const DeviceName &name, std::unique_ptr<HidPort> &port,
                      std::string &detail) = 0;
};
std::unique_ptr<PortOpener> hidapiOpener();

// Why an open failed, from what hidapi reported: the error text it gives (the system's text
// under hidraw, the libusb error name under libusb) and else the error number the call left.
// Whatever it does not tell apart is Failed.
PortOpener::Result classifyOpenFailure(int error, std::string_view reason);

// The hid backend: opens the configured device when a frame is to go out (again after a
// failed write or read, so a reader plugged in later is found), and tells on the error stream why
// it cannot, once for each new reason.
class HidBackend {
 public:
  HidBackend(DeviceName name, std::unique_ptr<PortOpener> opener, std::ostream &errors);
  int32_t write(int32_t length, const uint8_t *bytes);  // -1 without a device
  int32_t read(int32_t length, uint8_t *buffer);        // 0 without a device

 private:
  bool ensureOpen();
  void tell(const std::string &reason);

  DeviceName name_;
  std::unique_ptr<PortOpener> opener_;
  std::ostream &errors_;
  std::unique_ptr<HidPort> port_;
  std::string told_;
};

}  // namespace rfidhid
