// The simulated reader, firmware side: one instance per process, shared by the transport
// library usb (backend "sim") and the tests that set it up and read back what it received.
//
// It answers reader frames AA 00 LL command [data] BCC BB with reader frames
// AA 00 01 status BCC BB, status 0x00 for success:
//   0xA0  enters the upgrade state (a new upload begins)
//   0xA1  the jump: 0x00 only in the upgrade state
//   0x84  a record: 84 00 count size-lo size-hi offset-lo offset-hi length data...; checked
//         (same total size in every record, offset == bytes received so far, length 1..128
//         and agreeing with LL and the count byte) and kept; taken in the upgrade state and in
//         a wireless state that has become ready
//   0xA4  closes the upgrade: a complete image becomes the program, else a failing status
//   0xA3  aborts the upgrade: the upload is dropped
//   0xB0  starts the wireless state; 0xB1 polls it (0x00 once ready); 0xB4 ends it, and a
//         complete image uploaded in it becomes the program
// A frame with a wrong start, zero or end byte, length or block check is answered with
// status::kBadFrame and does nothing else.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace rfidsim {

// Status bytes of the simulated reader's replies.
namespace status {
inline constexpr uint8_t kOk = 0x00;
inline constexpr uint8_t kBadFrame = 0x01;    // start, zero, end byte, LL or block check wrong
inline constexpr uint8_t kNotAllowed = 0x02;  // unknown command, or not in the right state
inline constexpr uint8_t kBadRecord = 0x03;   // record rejected (size, offset, length)
inline constexpr uint8_t kIncomplete = 0x04;  // close with an image not wholly received
inline constexpr uint8_t kNotReady = 0x05;    // wireless poll before the reader is ready
}  // namespace status

class Reader {
 public:
  using Bytes = std::vector<uint8_t>;

  static Reader &instance();

  // The default set-up: ready after 3 polls, no faults, no link timing; nothing received, no
  // program, in no state.
  void reset();

  // The transport's two calls. write returns the count written: length, or less on an
  // injected short write, whose frame the reader then ignores. read copies the pending reply
  // into buffer (at most length bytes) and returns its size, or 0 when there is none (the
  // buffer is left untouched). Each write replaces a reply not yet read.
  int32_t write(int32_t length, const uint8_t *bytes);
  int32_t read(int32_t length, uint8_t *buffer);

  // --- Set-up for tests ---
  // Polls 0xB1 that answer "not ready" before the one that answers 0x00: 0 is ready at the
  // first poll; negative is never ready.
  void setPollsBeforeReady(int polls);
  // The k-th frame written from now on (0 = the next one) falls short; std::nullopt clears it.
  void setShortWriteAt(std::optional<int> k);
  // No reply to any frame (true), or none from the k-th frame written from now on.
  void setNoReply(bool on);
  void setNoReplyFrom(int k);
  // The reply to a command carries this status byte in place of its own; the command still
  // acts as usual.
  void setStatusFor(uint8_t command, uint8_t statusByte);
  // Models a full-speed HID link: 64-byte reports, one a millisecond each way; every write and
  // read sleeps for the reports it takes.
  void setLinkTiming(bool on);

  // What the timed transfers (writes and reads while the link timing is on) cost, so that a
  // benchmark can take the simulated link's own share out of a process's figures. For each:
  // when it was called and when it returned, with the processor time of the whole process at
  // both moments and the processor time spent inside timed transfers up to them (the calling
  // thread's, the link's sleeps and the wait on the clock after them included).
  struct Moment {
    std::chrono::steady_clock::time_point at;
    std::chrono::nanoseconds processCpu{0};
    std::chrono::nanoseconds linkCpu{0};
  };
  struct TimedTransfer {
    Moment called;
    Moment returned;
  };

  // --- Read-back ---
  // Every frame written in full, in order (short writes are not received).
  std::vector<Bytes> frames() const;
  // The timed transfers since the last reset, in order: a write and the read of its reply for
  // each frame written while the link timing was on.
  std::vector<TimedTransfer> timedTransfers() const;
  bool inUpgrade() const;
  bool inWireless() const;
  int polls() const;  // polls 0xB1 since the last 0xB0
  // The image received so far in the current upload, and the total size it announced.
  Bytes upload() const;
  int uploadTotal() const;
  // The program the reader holds (its firmware): replaced by a complete upload on close.
  Bytes program() const;

  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;

 private:
  Reader() = default;
  void resetLocked();
  uint8_t act(const Bytes &frame);
  uint8_t record(const Bytes &frame);
  void dropUpload();
  bool uploadComplete() const;
  // The start and the end of a timed transfer, in the calling thread.
  struct Started {
    Moment called;
    std::chrono::nanoseconds threadCpu{0};
  };
  bool timingOn() const;
  Started transferCalled();
  void transferReturned(const Started &started);
  // Notes one transfer while the link's timing is on, from its call to its return, whichever
  // way it returns.
  class TransferNote {
   public:
    explicit TransferNote(Reader &reader);
    ~TransferNote();
    bool timing() const { return started_.has_value(); }
    TransferNote(const TransferNote &) = delete;
    TransferNote &operator=(const TransferNote &) = delete;

   private:
    Reader &reader_;
    std::optional<Started> started_;
  };

  mutable std::mutex mutex_;
  // Set-up.
  int pollsBeforeReady_ = 3;
  std::optional<long> shortWriteAt_;  // as an index into all writes since reset
  bool noReply_ = false;
  std::optional<long> noReplyFrom_;
  std::map<uint8_t, uint8_t> statusFor_;
  bool linkTiming_ = false;
  std::chrono::steady_clock::time_point linkFree_;  // where the last timed transfer ends
  std::chrono::nanoseconds linkCpu_{0};             // spent in timed transfers since reset
  std::vector<TimedTransfer> timedTransfers_;
  // State.
  long writes_ = 0;
  std::vector<Bytes> frames_;
  std::optional<Bytes> pending_;
  bool upgrade_ = false;
  bool wireless_ = false;
  int polls_ = 0;
  Bytes upload_;
  int uploadTotal_ = 0;
  Bytes program_;
};

}  // namespace rfidsim
