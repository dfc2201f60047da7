// A recording transport for the link's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/host.h"
#include "link/link.h"

namespace linktest {

using Bytes = std::vector<uint8_t>;

// Records every write (with the byte in front of the frame and the ones after it) and every
// read; answers with a chosen reply.
class FakeTransport : public rfid::Transport {
 public:
  std::vector<Bytes> writes;
  std::vector<uint8_t> before;  // the byte in front of each frame in the write buffer
  int reads = 0;
  int32_t readLength = 0;
  std::optional<int32_t> writeResult;  // unset: the length written
  std::optional<Bytes> reply;          // unset: the buffer is left as it is

  int32_t write(int32_t length, const uint8_t *bytes) override {
    writes.emplace_back(bytes, bytes + length);
    before.push_back(bytes[-1]);
    return writeResult.value_or(length);
  }
  int32_t read(int32_t length, uint8_t *buffer) override {
    ++reads;
    readLength = length;
    if (!reply) return 0;
    const auto n = std::min<std::size_t>(reply->size(), static_cast<std::size_t>(length));
    std::memcpy(buffer, reply->data(), n);
    return static_cast<int32_t>(n);
  }
};

}  // namespace linktest
