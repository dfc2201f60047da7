#include "core/hex_text.h"

namespace rfid {

namespace {

uint8_t digitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return static_cast<uint8_t>(c - 'A' + 10);
}

}  // namespace

bool isHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint8_t pairValue(std::string_view text, std::size_t i) {
  return static_cast<uint8_t>(digitValue(text[i]) << 4 | digitValue(text[i + 1]));
}

std::string hexDigits(std::string_view text) {
  // Every byte of a multi-byte UTF-8 character is 0x80 or above, so comparing single bytes
  // against the ASCII digit ranges never takes a part of such a character for a digit.
  std::string digits;
  digits.reserve(text.size());
  for (const char c : text) {
    if (isHexDigit(static_cast<unsigned char>(c))) digits += c;
  }
  return digits;
}

std::string checkdata(std::string_view text) {
  std::string digits = hexDigits(text);
  digits.resize(digits.size() / 2 * 2);
  return digits;
}

}  // namespace rfid
