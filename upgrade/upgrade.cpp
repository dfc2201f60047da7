#include "upgrade/upgrade.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "core/convert.h"
#include "core/text.h"

namespace rfid {

namespace {

constexpr std::size_t kRecordSize = 128;
constexpr int kRfPolls = 15;

// The payload of a record frame: 84 00, the count of the bytes that follow, the total size and
// the offset low byte first, the record length, the record bytes.
std::string recordPayload(uint16_t total, uint16_t offset, std::span<const uint8_t> record) {
  const auto length = static_cast<uint8_t>(record.size());
  const uint8_t head[] = {0x84,
                          0x00,
                          static_cast<uint8_t>(length + 5),
                          static_cast<uint8_t>(total & 0xFF),
                          static_cast<uint8_t>(total >> 8),
                          static_cast<uint8_t>(offset & 0xFF),
                          static_cast<uint8_t>(offset >> 8),
                          length};
  return byteList(head) + byteList(record);
}

// Calls the function when the scope is left, however it is left.
template <typename F>
class OnExit {
 public:
  explicit OnExit(F f) : f_(std::move(f)) {}
  ~OnExit() { f_(); }
  OnExit(const OnExit &) = delete;
  OnExit &operator=(const OnExit &) = delete;

 private:
  F f_;
};

}  // namespace

std::string uploadPassLine(int pass, int records) {
  return "success... ，第 " + std::to_string(pass) + " 条数据，共." + std::to_string(records) +
         " 条记录";
}

Upgrader::Upgrader(ReaderLink &link, Waiter &waits, LogPane &log, MessagePump &pump,
                   MessageBoxes &boxes, const ProgramImage &image)
    : link_(link), waits_(waits), log_(log), pump_(pump), boxes_(boxes), image_(image) {}

UploadResult Upgrader::uploadRecords() {
  // The snapshot keeps the bytes of this upload fixed: a load meanwhile replaces the image's
  // pointer, not these bytes.
  const ProgramImage::Bytes image = image_.bytes();
  if (image->empty()) {
    boxes_.showMessage(kNotLoadedText);
    return UploadResult::NotLoaded;
  }

  const auto total = static_cast<uint16_t>(image->size());  // at most 65,535 (ProgramImage)
  const int records = static_cast<int>((image->size() + kRecordSize - 1) / kRecordSize);
  std::size_t offset = 0;
  link_.replyText.clear();

  // Whether the last record went out whole and was accepted, judged on its own reply as soon
  // as it came: a short write leaves "010101", no reply an empty text, a refusal a status
  // other than 00. A short write of another command run meanwhile also stops the upload.
  bool recordFailed = false;
  const auto failed = [&] { return recordFailed || link_.replyText == kShortWriteMarker; };

  for (int pass = 0; pass <= records; ++pass) {
    pump_.processMessages();
    if (failed()) {
      log_.add(kUpgradeFailedText);
      return UploadResult::Failed;
    }
    const std::size_t length = std::min(kRecordSize, image->size() - offset);
    if (length > 0) {
      pump_.processMessages();
      link_.send(recordPayload(total, static_cast<uint16_t>(offset),
                               std::span(*image).subspan(offset, length)));
      recordFailed = !replyStatusOk(link_.replyText);
      offset += length;
    }
    pump_.processMessages();
    log_.addColoured(uploadPassLine(pass, records));
  }

  if (failed()) {
    log_.add(kUpgradeFailedText);
    waits_.delayy(1000);
    link_.sendHex(kUploadAbortedFrame);
    return UploadResult::Failed;
  }
  log_.add(kUpgradeDoneText);
  link_.replyText = kUploadDoneMarker;
  return UploadResult::Finished;
}

void Upgrader::usbUpgrade(const std::function<std::string()> &countdownText,
                          const std::function<void(bool)> &setButtonEnabled) {
  setButtonEnabled(false);
  const OnExit enableAgain([&] { setButtonEnabled(true); });

  log_.add(kEnteringUpgradeText);
  link_.sendHex(kEnterUpgradeFrame);
  for (const std::string_view step : {"5....", "4....", "3....", "2....", "1...."}) {
    log_.add(step);
    waits_.delay(strToInt(countdownText()) / 5);
  }

  link_.replyText = kJumpSentinel;
  link_.sendHex(kJumpFrame);
  // The jump is judged on its own reply: the wait below may run other commands that overwrite
  // the reply text.
  const std::string jumpReply = link_.replyText;
  waits_.delayy(1000);
  if (jumpReply.empty()) {
    log_.add(kNoDataText);
    return;
  }

  UploadResult upload = UploadResult::Failed;
  if (replyStatusOk(jumpReply)) {
    log_.add(kJumpDoneText);
    upload = uploadRecords();
  } else {
    log_.add(kJumpFailedText);
  }
  waits_.delay(1000);
  link_.sendHex(upload == UploadResult::Finished ? kUploadFinishedFrame : kUploadAbortedFrame);
}

void Upgrader::rfLoad() {
  link_.send(kRfOpenPayload);
  waits_.delayy(1000);

  bool ready = false;
  for (int poll = 0; poll < kRfPolls && !ready; ++poll) {
    link_.sendHex(kRfPollFrame);
    // Judged on its own reply, before the pumps and the wait can run other commands.
    const bool answered = replyStatusOk(link_.replyText);
    pump_.processMessages();
    pump_.processMessages();
    waits_.delay(1000);
    pump_.processMessages();
    pump_.processMessages();
    if (answered) {
      ready = true;
    } else {
      log_.add(kPollFailedText);
    }
  }

  waits_.delay(1000);
  if (ready) uploadRecords();
  link_.sendHex(kRfCloseFrame);
}

}  // namespace rfid
