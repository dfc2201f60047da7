/*
 * Carries reader frames over HID reports and opens the reader's device. writeFrame splits a frame
 * into 64-byte output reports, readFrame gathers input reports until the frame's LL byte says it
 * is whole or the time runs out, and drainInput clears reports still waiting. parseDeviceName and
 * classifyOpenFailure turn the device setting and hidapi's failure report into kinds and results.
 * HidBackend ties these together: each write opens the port through its PortOpener when none is
 * open, drains, then writes; a failed write or read drops the port so the next write opens it
 * anew.
 */
#include "drivers/usb/hid_link.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <mutex>
#include <string_view>
#include <vector>

namespace rfidhid {

int32_t writeFrame(HidPort &port, const uint8_t *bytes, int32_t length) {
  if (length < 0) return -1;
  const auto size = static_cast<std::size_t>(length);
  // Example: a 130-byte frame goes out as reports holding bytes 0-63, 64-127 and 128-129, the last
  // padded with 62 zeros. An empty frame sends nothing.
  for (std::size_t at = 0; at < size; at += kReportBytes) {
    std::array<uint8_t, kReportBytes + 1> report{};  // report ID 0, then the data, zero-padded
    const std::size_t n = std::min(kReportBytes, size - at);
    std::memcpy(report.data() + 1, bytes + at, n);
    // Reports already sent stay sent when a later one fails; the caller only sees -1.
    if (port.write(report.data(), report.size()) != static_cast<int>(report.size())) return -1;
  }
  return length;
}

int32_t readFrame(HidPort &port, uint8_t *buffer, int32_t length, int timeoutMs,
                  bool *deviceFailed) {
  if (deviceFailed != nullptr) *deviceFailed = false;
  if (length <= 0) return 0;
  const auto room = static_cast<std::size_t>(length);
  using Clock = std::chrono::steady_clock;
  // A negative timeout is treated as 0, so at most one read is made without waiting.
  timeoutMs = std::max(timeoutMs, 0);
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // Reports are gathered apart, so that what follows the frame in its last report never
  // reaches the caller's buffer.
  std::vector<uint8_t> frame;
  // Until LL is known the loop aims to fill the whole buffer.
  std::size_t wanted = room;  // known once the LL byte has arrived
  while (frame.size() < wanted) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Once time is up the loop stops if anything has arrived; with nothing yet it still makes one
    // read at 0 ms.
    if (left <= 0 && !frame.empty()) break;  // a first report still gets one look at 0 ms
    std::array<uint8_t, kReportBytes> report{};
    const int r = port.read(report.data(), report.size(),
                            static_cast<int>(std::clamp<long>(left, 0, timeoutMs)));
    if (r < 0 && deviceFailed != nullptr) *deviceFailed = true;
    if (r <= 0) break;  // timed out, or the device failed
    const std::size_t n = std::min(static_cast<std::size_t>(r), report.size());
    frame.insert(frame.end(), report.begin(), report.begin() + static_cast<long>(n));
    // Example: LL = 1 gives wanted = 6 (AA 00 01 status BCC BB); with room 4, wanted is 4 and the
    // rest is cut off.
    if (frame.size() >= 3) wanted = std::min<std::size_t>(std::size_t{frame[2]} + 5, room);
    // A read made with no time left is the last one.
    if (left <= 0) break;
  }
  // frame may hold the padding of its last report beyond wanted; only wanted bytes are copied.
  const std::size_t stored = std::min(frame.size(), wanted);
  // Nothing may have come at all: then there is nothing to copy (and no data to copy from).
  if (stored > 0) std::memcpy(buffer, frame.data(), stored);
  return static_cast<int32_t>(stored);
}

void drainInput(HidPort &port, int maxReports) {
  std::array<uint8_t, kReportBytes> report{};
  for (int i = 0; i < maxReports; ++i) {
    // Stops at the first read that yields no report or an error, so a quiet device costs one read.
    if (port.read(report.data(), report.size(), 0) <= 0) return;
  }
}

namespace {

bool parseHex16(std::string_view text, uint16_t &value) {
  // "0x" is stripped only when digits follow it; "0x" alone fails on the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  // At most 4 digits, so v fits 16 bits and the cast below loses nothing.
  if (text.empty() || text.size() > 4) return false;
  unsigned v = 0;
  for (const char c : text) {
    // Example: "1a" gives 0x1, then 0x10 | 0xa = 0x1a.
    v <<= 4;
    if (c >= '0' && c <= '9') {
      v |= static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      v |= static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      v |= static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
  }
  value = static_cast<uint16_t>(v);
  return true;
}

}  // namespace

DeviceName parseDeviceName(const char *text) {
  DeviceName name;
  // Null and empty both give Kind::None with empty text.
  if (text == nullptr || *text == '\0') return name;
  name.text = text;
  // Any text starting with '/' is a path; nothing else about it is checked.
  if (name.text.front() == '/') {
    name.kind = DeviceName::Kind::Path;
    name.path = name.text;
    return name;
  }
  const std::string_view all = name.text;
  // Example: "1234:abcd" gives vid 0x1234 and pid 0xabcd; "1234", "12345:1" and "1:2:3" are
  // Invalid, the last because "2:3" fails as hex.
  const auto colon = all.find(':');
  name.kind = DeviceName::Kind::Invalid;
  if (colon != std::string_view::npos && parseHex16(all.substr(0, colon), name.vid) &&
      parseHex16(all.substr(colon + 1), name.pid)) {
    name.kind = DeviceName::Kind::VidPid;
  }
  return name;
}

PortOpener::Result classifyOpenFailure(int error, std::string_view reason) {
  std::string text(reason);
  // Lower-cased so the word match ignores case.
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto says = [&](std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view w) { return text.find(w) != std::string::npos; });
  };
  // The words of the hidraw backend (the system's error text) and of the libusb backend.
  if (says({"permission denied", "access denied", "libusb_error_access"}))
    return PortOpener::Result::PermissionDenied;
  // The text is tried before the error number, and permission words before not-found words.
  if (says({"no such file", "no such device", "not found", "libusb_error_no_device",
            "libusb_error_not_found"}))
    return PortOpener::Result::NotFound;
  // The error number decides only when the text names neither case.
  switch (error) {
    case EACCES:
    case EPERM:
      return PortOpener::Result::PermissionDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return PortOpener::Result::NotFound;
    default:
      return PortOpener::Result::Failed;
  }
}

namespace {

class HidapiPort : public HidPort {
 public:
  explicit HidapiPort(hid_device *device) : device_(device) {}
  // The port owns the device and closes it once; copying is deleted for that reason.
  ~HidapiPort() override { hid_close(device_); }
  HidapiPort(const HidapiPort &) = delete;
  HidapiPort &operator=(const HidapiPort &) = delete;

  int write(const uint8_t *data, std::size_t length) override {
    return hid_write(device_, data, length);
  }
  int read(uint8_t *data, std::size_t length, int timeoutMs) override {
    return hid_read_timeout(device_, data, length, timeoutMs);
  }

 private:
  hid_device *device_;
};

std::string narrow(const wchar_t *text) {
  if (text == nullptr) return {};
  std::string out;
  for (; *text != L'\0'; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

class HidapiOpener : public PortOpener {
 public:
  Result open(const DeviceName &name, std::unique_ptr<HidPort> &port,
              std::string &detail) override {
    static std::once_flag initialised;
    // hid_init runs once in the process, before the first enumeration or open.
    std::call_once(initialised, [] { hid_init(); });
    std::string path = name.path;
    if (name.kind == DeviceName::Kind::VidPid) {
      // Only the first device enumerated for the VID:PID is opened.
      hid_device_info *found = hid_enumerate(name.vid, name.pid);
      if (found == nullptr) return Result::NotFound;
      // A device without a path gives an empty path, which the open below then fails on.
      path = found->path != nullptr ? found->path : "";
      hid_free_enumeration(found);
    }
    detail = path;
    // Cleared so a value left by an earlier call is not taken as the cause of this failure.
    errno = 0;
    hid_device *device = hid_open_path(path.c_str());
    if (device == nullptr) {
      const int error = errno;
      const std::string reason = narrow(hid_error(nullptr));
      const Result result = classifyOpenFailure(error, reason);
      // Only an unclassified failure carries hidapi's text in detail; the others keep the bare
      // path.
      if (result == Result::Failed && !reason.empty()) detail = path + ": " + reason;
      return result;
    }
    port = std::make_unique<HidapiPort>(device);
    return Result::Opened;
  }
};

}  // namespace

std::unique_ptr<PortOpener> hidapiOpener() { return std::make_unique<HidapiOpener>(); }

HidBackend::HidBackend(DeviceName name, std::unique_ptr<PortOpener> opener, std::ostream &errors)
    : name_(std::move(name)), opener_(std::move(opener)), errors_(errors) {}

void HidBackend::tell(const std::string &reason) {
  // A reason equal to the last one told is not repeated, so a reader that stays missing is
  // reported once across many writes.
  if (reason == told_) return;
  told_ = reason;
  errors_ << "usb: " << reason << std::endl;
}

bool HidBackend::ensureOpen() {
  if (port_) return true;
  switch (name_.kind) {
    case DeviceName::Kind::None:
      tell(
          "no reader configured: set RFID_HID_DEVICE to the reader's VID:PID in hex (for "
          "example 1234:abcd) or to its /dev/hidraw path, or set RFID_USB=sim to use the "
          "simulated reader");
      return false;
    case DeviceName::Kind::Invalid:
      tell("RFID_HID_DEVICE=\"" + name_.text +
           "\" is neither VID:PID in hex nor a /dev/hidraw path; or set RFID_USB=sim to use "
           "the simulated reader");
      return false;
    default:
      break;
  }
  std::string detail;
  switch (opener_->open(name_, port_, detail)) {
    case PortOpener::Result::Opened:
      told_.clear();  // a later loss of the device is told again
      return true;
    case PortOpener::Result::NotFound:
      tell("no reader found at RFID_HID_DEVICE=" + name_.text + "; is it plugged in?");
      break;
    case PortOpener::Result::PermissionDenied:
      tell("permission denied opening " + detail + " (RFID_HID_DEVICE=" + name_.text +
           "): install drivers/usb/70-rfid-reader.rules with the reader's VID/PID into "
           "/etc/udev/rules.d/, run 'udevadm control --reload-rules && udevadm trigger' and "
           "replug the reader");
      break;
    case PortOpener::Result::Failed:
      tell("cannot open the reader at RFID_HID_DEVICE=" + name_.text +
           (detail.empty() ? std::string() : " (" + detail + ")"));
      break;
  }
  // Drops any port the opener may have left, so the next write tries to open again.
  port_.reset();
  return false;
}

int32_t HidBackend::write(int32_t length, const uint8_t *bytes) {
  if (length < 0 || !ensureOpen()) return -1;
  // A late reply to an earlier frame is cleared first, so the read after this write gets this
  // frame's reply.
  drainInput(*port_);
  const int32_t written = writeFrame(*port_, bytes, length);
  if (written != length) {
    port_.reset();  // opened anew for the next frame: the reader may have been unplugged
    return -1;
  }
  return written;
}

int32_t HidBackend::read(int32_t length, uint8_t *buffer) {
  // Only write opens the device; reading without an open port returns 0 at once.
  if (!port_) return 0;
  bool failed = false;
  const int32_t stored = readFrame(*port_, buffer, length, kReplyTimeoutMs, &failed);
  // A device that failed to read (unplugged, for one) is opened anew for the next frame, as
  // after a failed write.
  if (failed) port_.reset();
  return stored;
}

}  // namespace rfidhid
