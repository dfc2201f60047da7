/*
 * Formats text for the log pane: a 12-hour time stamp from a broken-down time or from the local
 * time now, and bytes as upper-case hex pairs, so {0x0A, 0xFF} becomes "0A FF ".
 */
#include "core/text.h"

#include <cstdio>

namespace rfid {

std::string timeStamp(const std::tm &time) {
  const int hour12 = time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12;
  char text[16];
  // The % 100 keeps minutes and seconds to two digits, so the text fits well inside the 16-byte
  // buffer.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %s", hour12, time.tm_min % 100,
                time.tm_sec % 100, time.tm_hour < 12 ? "AM" : "PM");
  return text;
}

std::string timeStampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return timeStamp(local);
}

std::string hexByte(uint8_t byte) {
  static constexpr char digits[] = "0123456789ABCDEF";
  return {digits[byte >> 4], digits[byte & 0x0F]};
}

std::string byteList(std::span<const uint8_t> bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  for (const uint8_t b : bytes) {
    text += hexByte(b);
    text += ' ';
  }
  return text;
}

}  // namespace rfid
