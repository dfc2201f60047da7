// The number conversion that the window's fields go through.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rfid {

// Raised when a text does not convert; its message is what the error box shows. The message
// holds the whole text, a NUL in it included, so it is read through message(): what() ends at
// the first NUL.
class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(std::string_view text);
  const std::string &message() const { return message_; }

 private:
  std::string message_;
};

// Converts a text to a signed 32-bit integer: optional leading blanks, an optional sign, then
// decimal digits, or "$" (or "0x") and hexadecimal digits. Hexadecimal texts may give the full
// 32 bits (so "$FFFFFFFF" is -1). Anything else raises ConvertError.
int32_t strToInt(std::string_view text);

// A field read as a hexadecimal number: "$" is put in front of its text.
int32_t hexFieldToInt(std::string_view text);

}  // namespace rfid
