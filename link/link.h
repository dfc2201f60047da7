// The reader frame link: frames, hex text, the transport and the reply text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "abi/usb_abi.h"
#include "core/hex_text.h"
#include "core/host.h"
#include "link/reader_link.h"

namespace rfid {

// The frame text for a payload text: "AA" "00" LL payload-digits BCC "BB", LL and BCC upper case.
std::string frameText(std::string_view payloadText);

// The two calls of the USB HID transport library.
class Transport {
 public:
  virtual ~Transport() = default;
  // Returns the number of bytes written; anything but length is a short write.
  virtual int32_t write(int32_t length, const uint8_t *bytes) = 0;
  // Leaves the reply frame in buffer from its first byte; returns the bytes read, or <= 0 when
  // nothing came.
  virtual int32_t read(int32_t length, uint8_t *buffer) = 0;
};

// The transport library usb.so (usb.dll on Windows) beside the executable, loaded by absolute
// path on every transfer and never released. A library or function that cannot be found
// behaves as a write that fell short: write returns -1 (also when only hidReadData is missing,
// so no frame goes out whose reply cannot be read) and read returns 0.
class UsbLibrary : public Transport {
 public:
  // directory: where the library lies, an absolute path; empty means the directory of the
  // running executable. A relative directory loads nothing (never the current directory).
  explicit UsbLibrary(std::string directory = {});
  int32_t write(int32_t length, const uint8_t *bytes) override;
  int32_t read(int32_t length, uint8_t *buffer) override;
  // The absolute path of the library, empty when there is none to load.
  const std::string &path() const { return path_; }

 private:
  bool bind();
  std::string path_;
  // Both procedures once found; the library is never released, so they stay valid.
  decltype(&::hidWriteData) write_ = nullptr;
  decltype(&::hidReadData) read_ = nullptr;
};

// Send and SendHex, with the reply text they leave (ReaderLink::replyText).
class FrameLink : public ReaderLink {
 public:
  // debugEcho: whether the "接收..." line is written after each reply.
  FrameLink(Transport &transport, LogPane &log, std::function<bool()> debugEcho = {});

  void send(std::string_view payloadText) override;   // Send
  void sendHex(std::string_view frameText) override;  // SendHex

  static constexpr std::string_view kShortWrite = "010101";
  static constexpr std::string_view kJumpSentinel = "aaaaaaaaaaaaaaaa";
  static constexpr std::string_view kUploadDone = "55aa";

  // Characters 7 and 8 of the reply text (empty when it is shorter). The status test is
  // replyStatusOk(replyText).
  std::string status() const;

 private:
  Transport &transport_;
  LogPane &log_;
  std::function<bool()> debugEcho_;
};

}  // namespace rfid
