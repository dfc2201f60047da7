// Scripted stand-ins for what the upgrade core runs against: the reader behind the link, the
// waits, the message pump, the log pane and the message boxes. Every fake writes what happens to
// one shared journal, so a test can check the order of frames, waits, lines and boxes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/host.h"
#include "core/text.h"
#include "link/reader_link.h"
#include "support/frames.h"
#include "support/recording_pane.h"
#include "upgrade/program_image.h"
#include "upgrade/upgrade.h"

namespace rfid::fakes {

using frames::bytesOf;
using frames::frameOf;
using frames::spaced;

class Journal {
 public:
  void add(std::string entry) { entries_.push_back(std::move(entry)); }
  const std::vector<std::string> &entries() const { return entries_; }
  // The entries that begin with prefix, in order.
  std::vector<std::string> starting(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto &e : entries_)
      if (e.starts_with(prefix)) out.push_back(e);
    return out;
  }

 private:
  std::vector<std::string> entries_;
};

// The rig's log pane: records its lines and writes each to the journal, "log <text>" for a
// plain line, "coloured <text>" for a highlighted one.
class FakeLog : public RecordingPane {
 public:
  explicit FakeLog(Journal &journal) {
    onAdd = [&journal](const PaneLine &line) { journal.add(tagged(line)); };
  }
};

// Counts the pumps; a hook runs inside the k-th pump (counted from 1), as an event would.
class FakePump : public MessagePump {
 public:
  void processMessages() override {
    ++count;
    run(count);
  }
  void waitForMessages(std::chrono::milliseconds) override { processMessages(); }
  void at(int k, std::function<void()> hook) { hooks_[k] = std::move(hook); }

  int count = 0;

 private:
  void run(int k) {
    const auto it = hooks_.find(k);
    if (it == hooks_.end()) return;
    const auto hook = std::move(it->second);
    hooks_.erase(it);
    hook();
  }
  std::map<int, std::function<void()>> hooks_;
};

// Records the waits without waiting. Journal: "delay <ms>", "delayy <ms>". A hook runs inside the
// k-th wait (counted from 1, both kinds together).
class FakeWaiter : public Waiter {
 public:
  explicit FakeWaiter(Journal &journal) : journal_(journal) {}
  void delay(int32_t ms) override { wait("delay ", ms); }
  void delayy(int32_t ms) override { wait("delayy ", ms); }
  void at(int k, std::function<void()> hook) { hooks_[k] = std::move(hook); }

  std::vector<std::string> waits;

 private:
  void wait(const char *kind, int32_t ms) {
    waits.push_back(kind + std::to_string(ms));
    journal_.add(waits.back());
    const auto it = hooks_.find(static_cast<int>(waits.size()));
    if (it == hooks_.end()) return;
    const auto hook = std::move(it->second);
    hooks_.erase(it);
    hook();
  }
  Journal &journal_;
  std::map<int, std::function<void()>> hooks_;
};

// Journal: "box <text>".
class FakeBoxes : public MessageBoxes {
 public:
  explicit FakeBoxes(Journal &journal) : journal_(journal) {}
  void showMessage(std::string_view text) override { journal_.add("box " + std::string(text)); }

 private:
  Journal &journal_;
};

// The reader at the other end of the link, with the link's own behaviour around it: a short
// write logs the link's line and leaves "010101", a reply that does not come leaves an empty
// reply text, a reply leaves its frame as upper-case digits.
//
// Journal: "frame <bytes>" for every frame handed over, "record <offset> <length>" in place of
// it for a record frame.
class FakeReader : public ReaderLink {
 public:
  enum class Answer { Status, ShortWrite, NoReply, Throw, Text };
  struct Reply {
    Answer answer = Answer::Status;
    uint8_t status = 0x00;
    std::string text;  // Answer::Text: the reply text as it stands
  };

  FakeReader(Journal &journal, LogPane &log) : journal_(journal), log_(log) {}

  // The script. A frame's reply comes from the first of: byRecord (record frames, counted from
  // 0), byFrame (every frame, counted from 0), byCommand, the polls' readiness, status 00.
  std::map<int, Reply> byRecord;
  std::map<int, Reply> byFrame;
  std::map<uint8_t, Reply> byCommand;
  int readyAtPoll = 1;  // the first 0xB1 poll (counted from 1) answered 00; 0: never

  void send(std::string_view payloadText) override {
    sendHex(spaced(frameOf(bytesOf(payloadText))));
  }

  void sendHex(std::string_view frameText) override {
    const std::vector<uint8_t> frame = bytesOf(frameText);
    const int index = static_cast<int>(frames.size());
    frames.push_back(frame);
    check(frame);
    const uint8_t command = frame.size() > 3 ? frame[3] : 0;
    std::optional<Reply> reply;
    if (command == 0x84) {
      const int record = recordCount++;
      if (byRecord.contains(record)) reply = byRecord[record];
      journal_.add(recordEntry(frame));
    } else {
      journal_.add("frame " + spaced(frame));
    }
    if (command == 0xB1) ++polls;
    if (!reply && byFrame.contains(index)) reply = byFrame[index];
    if (!reply && byCommand.contains(command)) reply = byCommand[command];
    if (!reply && command == 0xB1)
      reply =
          Reply{Answer::Status, uint8_t(readyAtPoll != 0 && polls >= readyAtPoll ? 0x00 : 0x01)};
    if (!reply) reply = Reply{};

    switch (reply->answer) {
      case Answer::Throw:
        throw std::runtime_error("link failure");
      case Answer::ShortWrite:
        log_.add("无有效数据，请检查设备是否联接....");
        replyText = kShortWriteMarker;
        return;
      case Answer::NoReply:
        take(frame);
        replyText.clear();
        return;
      case Answer::Status:
        take(frame);
        replyText = frames::hexText(frameOf({reply->status}));
        return;
      case Answer::Text:
        take(frame);
        replyText = reply->text;
        return;
    }
  }

  // The frames handed over, in order, as bytes.
  std::vector<std::vector<uint8_t>> frames;
  std::vector<std::vector<uint8_t>> framesWith(uint8_t command) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto &f : frames)
      if (f.size() > 3 && f[3] == command) out.push_back(f);
    return out;
  }
  // The image as the reader has put it together from the record frames it took in.
  std::vector<uint8_t> image;
  int recordCount = 0;
  int polls = 0;
  // Frames that break the frame rules (start, zero byte, LL, BCC, end) or record rules.
  std::vector<std::string> malformed;

 private:
  static std::string recordEntry(const std::vector<uint8_t> &f) {
    if (f.size() < 13) return "record ?";
    return "record " + std::to_string(f[8] | f[9] << 8) + " " + std::to_string(f[10]);
  }

  void check(const std::vector<uint8_t> &f) {
    uint8_t bcc = 0;
    for (std::size_t i = 1; i + 2 < f.size(); ++i) bcc ^= f[i];
    if (f.size() < 5 || f[0] != 0xAA || f[1] != 0x00 || f[2] + 5u != f.size() ||
        f[f.size() - 2] != bcc || f.back() != 0xBB)
      malformed.push_back(spaced(f));
  }

  // A record frame written whole: the reader keeps its bytes.
  void take(const std::vector<uint8_t> &f) {
    if (f.size() < 4 || f[3] != 0x84) return;
    if (f.size() < 13 || f[4] != 0x00 || f[5] != f[10] + 5u || f[10] + 13u != f.size()) {
      malformed.push_back(spaced(f));
      return;
    }
    const std::size_t total = f[6] | f[7] << 8, offset = f[8] | f[9] << 8, length = f[10];
    if (image.size() != total) image.assign(total, 0);
    if (offset + length > total) {
      malformed.push_back(spaced(f));
      return;
    }
    std::copy(f.begin() + 11, f.begin() + 11 + static_cast<long>(length),
              image.begin() + static_cast<long>(offset));
  }

  Journal &journal_;
  LogPane &log_;
};

// A file with the given bytes in the temporary directory, removed again at the end.
class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t> &bytes, std::string name = "image.bin") {
    static int serial = 0;
    path_ = std::filesystem::temp_directory_path() / ("rfid-upgrade-" + std::to_string(::getpid()) +
                                                      "-" + std::to_string(++serial) + "-" + name);
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TempFile(const TempFile &) = delete;
  TempFile &operator=(const TempFile &) = delete;
  const std::filesystem::path &path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// n bytes that differ from record to record and from byte to byte.
inline std::vector<uint8_t> patternBytes(std::size_t n, uint8_t seed = 0) {
  std::vector<uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256 + seed);
  return bytes;
}

// The upgrade core wired to the fakes.
struct Rig {
  Journal journal;
  FakeLog log{journal};
  FakePump pump;
  FakeWaiter waits{journal};
  FakeBoxes boxes{journal};
  FakeReader reader{journal, log};
  ProgramImage image;
  Upgrader upgrader{reader, waits, log, pump, boxes, image};

  // Loads bytes into the image through a file, as the load button does.
  void load(const std::vector<uint8_t> &bytes) {
    const TempFile file(bytes);
    if (image.load(file.path()) != ProgramImage::LoadResult::Loaded)
      throw std::runtime_error("test image did not load");
  }
};

}  // namespace rfid::fakes
