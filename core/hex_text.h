// Hex text: the digits a field or a frame text carries, and the bytes they stand for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rfid {

// Whether c is one of the hex digits 0-9, a-f, A-F.
bool isHexDigit(unsigned char c);

// The byte of the two hex digits at text[i], text[i + 1] (both must be hex digits).
uint8_t pairValue(std::string_view text, std::size_t i);

// Keeps the hex digits 0-9, a-f, A-F of a UTF-8 text, in order and in their own case. Works on
// characters: no byte of a multi-byte character is ever taken for a digit.
std::string hexDigits(std::string_view text);

// The hex digits of a text cut to whole pairs.
std::string checkdata(std::string_view text);

}  // namespace rfid
