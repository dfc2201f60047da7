#include "link/link.h"

#include <algorithm>
#include <array>

#include "core/hex_text.h"
#include "core/text.h"

namespace rfid {

namespace {

// The write and reply buffers, the bytes asked of the transport's read, the longest frame (the
// write buffer's byte 0 stays 0): the transport library's contract.
constexpr std::size_t kBufferSize = RFID_USB_REPLY_BUFFER_SIZE;
constexpr int32_t kReadCount = RFID_USB_READ_COUNT;
constexpr std::size_t kMaxFrameBytes = RFID_USB_FRAME_MAX;
static_assert(kMaxFrameBytes == kBufferSize - 1);

constexpr std::string_view kNoValidData = "无有效数据，请检查设备是否联接....";
constexpr std::string_view kFrameTooLong = "数据帧超过255字节，未发送....";
constexpr std::string_view kReceived = "接收...";

}  // namespace

std::string frameText(std::string_view payloadText) {
  // An unpaired last digit would shift every later pair of the frame by one digit, so it is
  // dropped, as checkdata does.
  const std::string payload = checkdata(payloadText);
  const std::size_t count = payload.size() / 2;
  const std::string body = "00" + hexByte(static_cast<uint8_t>(count)) + payload;
  uint8_t bcc = 0;
  for (std::size_t i = 0; i + 1 < body.size(); i += 2) bcc ^= pairValue(body, i);
  return "AA" + body + hexByte(bcc) + "BB";
}

FrameLink::FrameLink(Transport &transport, LogPane &log, std::function<bool()> debugEcho)
    : transport_(transport), log_(log), debugEcho_(std::move(debugEcho)) {}

void FrameLink::send(std::string_view payloadText) { sendHex(frameText(payloadText)); }

void FrameLink::sendHex(std::string_view frameTextIn) {
  const std::string digits = checkdata(frameTextIn);
  const std::size_t count = digits.size() / 2;

  std::array<uint8_t, kBufferSize> write{};
  std::array<uint8_t, kBufferSize> reply{};

  if (count > kMaxFrameBytes) {
    // The frame does not fit the write buffer: nothing is sent, and callers see a failed write.
    log_.add(kFrameTooLong);
    replyText = kShortWrite;
    return;
  }
  for (std::size_t i = 0; i < count; ++i) write[i + 1] = pairValue(digits, 2 * i);

  const auto length = static_cast<int32_t>(count);
  if (transport_.write(length, &write[1]) != length) {
    log_.add(kNoValidData);
    replyText = kShortWrite;
    return;
  }

  transport_.read(kReadCount, reply.data());

  if (reply[0] == 0x00) {
    // Nothing came: a reply frame starts with 0xAA, and the buffer was zero-filled. An empty
    // reply text keeps a silent reader from reading as status "00".
    replyText.clear();
  } else {
    // LL alone tells how long the reply is; the text never takes bytes from outside the buffer.
    const std::size_t frameLength = std::min<std::size_t>(std::size_t{reply[2]} + 5, kBufferSize);
    std::string text;
    text.reserve(frameLength * 2);
    for (std::size_t i = 0; i < frameLength; ++i) text += hexByte(reply[i]);
    replyText = std::move(text);
  }

  if (debugEcho_ && debugEcho_()) log_.add(std::string(kReceived) + replyText);
}

bool replyStatusOk(std::string_view text) {
  const std::size_t count = text.size() / 2;
  if (text.size() % 2 != 0 || count < 6 || count > kBufferSize) return false;
  for (const char c : text)
    if (!isHexDigit(static_cast<unsigned char>(c))) return false;
  const auto at = [&](std::size_t i) { return pairValue(text, 2 * i); };
  // LL names every byte of the frame, so a frame that ran past the buffer, was cut short or
  // carries more is caught here.
  if (at(0) != 0xAA || at(1) != 0x00 || std::size_t{at(2)} + 5 != count) return false;
  uint8_t bcc = 0;
  for (std::size_t i = 1; i + 2 < count; ++i) bcc ^= at(i);
  if (at(count - 2) != bcc || at(count - 1) != 0xBB) return false;
  return at(3) == 0x00;
}

std::string FrameLink::status() const {
  return replyText.size() >= 8 ? replyText.substr(6, 2) : std::string();
}

}  // namespace rfid
