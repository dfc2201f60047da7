// Reader frames as the tests build and read them: hex text to bytes and back, the frame around
// a payload, the record frames of a program image.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace rfid::frames {

using Bytes = std::vector<uint8_t>;

// The bytes of a hex text: its hex digits taken in pairs, a final unpaired digit dropped.
inline Bytes bytesOf(std::string_view text) {
  std::string digits;
  for (const char c : text)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) digits += c;
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Bytes as "AA 00 01 A0 A1 BB": upper-case pairs with one blank between them.
inline std::string spaced(const Bytes &bytes) {
  std::string text = byteList(bytes);
  if (!text.empty()) text.pop_back();
  return text;
}

// Bytes as the reply text shows them: upper-case pairs, nothing between.
inline std::string hexText(const Bytes &bytes) {
  std::string text;
  for (const uint8_t b : bytes) text += hexByte(b);
  return text;
}

// The reader frame around command and data bytes: AA 00 LL ... BCC BB, the block check over
// 00, LL and the bytes.
inline Bytes frameOf(const Bytes &payload) {
  Bytes frame{0xAA, 0x00, static_cast<uint8_t>(payload.size())};
  uint8_t bcc = frame[2];
  for (const uint8_t b : payload) {
    frame.push_back(b);
    bcc ^= b;
  }
  frame.push_back(bcc);
  frame.push_back(0xBB);
  return frame;
}

// A frame of one command byte and no data.
inline Bytes command(uint8_t code) { return frameOf({code}); }

// A record frame: 84 00, the count of the bytes that follow, the total size and the offset as
// 16-bit numbers low byte first, the record length, the record bytes. Built here on its own
// terms, so that a wrong layout in the upload shows against it.
inline Bytes recordFrame(std::size_t total, std::size_t offset, const Bytes &record) {
  const auto lowHigh = [](std::size_t n) {
    return Bytes{static_cast<uint8_t>(n % 256), static_cast<uint8_t>(n / 256 % 256)};
  };
  Bytes payload{0x84, 0x00, static_cast<uint8_t>(record.size() + 5)};
  for (const Bytes &part : {lowHigh(total), lowHigh(offset), Bytes{uint8_t(record.size())}, record})
    payload.insert(payload.end(), part.begin(), part.end());
  return frameOf(payload);
}

// The record frames of an image: records of at most 128 bytes.
inline std::vector<Bytes> recordFrames(const Bytes &image) {
  std::vector<Bytes> out;
  for (std::size_t offset = 0; offset < image.size(); offset += 128) {
    const std::size_t length = std::min<std::size_t>(128, image.size() - offset);
    out.push_back(recordFrame(image.size(), offset,
                              Bytes(image.begin() + static_cast<long>(offset),
                                    image.begin() + static_cast<long>(offset + length))));
  }
  return out;
}

}  // namespace rfid::frames
