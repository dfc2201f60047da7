// What the upgrade sequences need of the reader link and of the waits, as two small interfaces.
// The window hands in adapters over the frame link and the waits (upgrade/link_adapters.h);
// tests hand in scripted fakes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rfid {

// Send and SendHex with the reply text they leave.
class ReaderLink {
 public:
  virtual ~ReaderLink() = default;
  // Wraps a payload text (command and data bytes as hex text) into a frame and sends it.
  virtual void send(std::string_view payloadText) = 0;
  // Sends a frame given as hex text and reads the reply into the reply text.
  virtual void sendHex(std::string_view frameText) = 0;
  // The last reply frame as upper-case hex digits, or one of the markers; the sequences also
  // write it (the jump sentinel, the upload's markers).
  virtual std::string &replyText() = 0;
};

// Delay and Delayy: waits that pump the message queue.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void delay(int32_t ms) = 0;
  virtual void delayy(int32_t ms) = 0;
};

// The status test on a reply text: its characters 7 and 8 (the reply frame's status byte) are
// "00". The markers and an empty text fail it.
inline bool replyStatusOk(std::string_view replyText) {
  return replyText.size() >= 8 && replyText.substr(6, 2) == "00";
}

}  // namespace rfid
