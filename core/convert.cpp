/*
 * Parses field texts into 32-bit integers, with a sign, a decimal or hexadecimal base and a range
 * check for each base, raising ConvertError with the whole text on any failure.
 */
#include "core/convert.h"

#include <cstdint>

namespace rfid {

namespace {

std::string invalidText(std::string_view text) {
  return "'" + std::string(text) + "' is not a valid integer value";
}

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ConvertError::ConvertError(std::string_view text)
    : std::runtime_error(invalidText(text)), message_(invalidText(text)) {}

int32_t strToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) throw ConvertError(text);

  // The limit is tested after every digit, so the 64-bit value never overflows; "2147483648"
  // fails, but "-2147483648" and "$80000000" pass.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = digitValue(text[i], hex);
    if (d < 0) throw ConvertError(text);
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (value > limit) throw ConvertError(text);
  }
  const auto bits = static_cast<uint32_t>(value);
  const auto result = static_cast<int32_t>(bits);
  // Negating in unsigned arithmetic keeps "-2147483648" at INT32_MIN, and "-$1" gives -1, as
  // "$FFFFFFFF" does.
  return negative ? static_cast<int32_t>(0u - bits) : result;
}

// A field text with its own sign or prefix fails: "$-1" and "$0x10" stop at a non-digit.
int32_t hexFieldToInt(std::string_view text) { return strToInt("$" + std::string(text)); }

}  // namespace rfid
