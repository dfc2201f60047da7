// Texts the log pane is written with.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>

namespace rfid {

inline constexpr const char *kCrLf = "\r\n";

// The time stamp "hh:mm:ss AM/PM": the hour on the 12-hour clock (0 and 12 read 12), Latin
// "AM"/"PM" whatever the locale.
std::string timeStamp(const std::tm &time);
// The time stamp of the local time now.
std::string timeStampNow();

// Each byte as two upper-case hex digits followed by one blank, the last one included.
std::string byteList(std::span<const uint8_t> bytes);

// One byte as two upper-case hex digits.
std::string hexByte(uint8_t byte);

}  // namespace rfid
