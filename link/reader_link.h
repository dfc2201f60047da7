// What the upgrade sequences need of the reader link and of the waits, as two small interfaces.
// The frame link and the waits implement them; tests hand in scripted fakes.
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

  // The last reply frame as upper-case hex digits (empty when no reply came), or one of the
  // markers; the sequences also write it (the jump sentinel, the upload's markers).
  std::string replyText;
};

// Delay and Delayy: waits that pump the message queue.
class Waiter {
 public:
  virtual ~Waiter() = default;
  virtual void delay(int32_t ms) = 0;
  virtual void delayy(int32_t ms) = 0;
};

// The status test on a reply text: the text is one well-formed reader frame within the reply
// buffer (AA, 00, LL, the LL bytes, the block check over 00, LL and those bytes, BB; nothing
// after it) and its status byte, the first of the LL bytes (characters 7 and 8), is 00. The
// markers, an empty text and a frame without a status byte fail it.
bool replyStatusOk(std::string_view replyText);

}  // namespace rfid
