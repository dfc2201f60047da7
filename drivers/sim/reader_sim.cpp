#include "drivers/sim/reader_sim.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rfidsim {

namespace {

constexpr std::size_t kReportBytes = 64;  // a full-speed HID report
constexpr std::size_t kMaxRecord = 128;

// A full-speed interrupt endpoint moves one report a millisecond.
std::chrono::milliseconds linkTime(std::size_t bytes) {
  const std::size_t reports = std::max<std::size_t>(1, (bytes + kReportBytes - 1) / kReportBytes);
  return std::chrono::milliseconds(reports);
}

// The link is a chain of absolute deadlines: a transfer starts when the link is free (where the
// last one ended) or when it is asked for, whichever is later, and ends its link time after.
std::chrono::steady_clock::time_point chainDeadline(std::chrono::steady_clock::time_point &linkFree,
                                                    std::size_t bytes) {
  linkFree = std::max(linkFree, std::chrono::steady_clock::now()) + linkTime(bytes);
  return linkFree;
}

// Holds the caller until the deadline itself, so a late wake-up is not added to the time of the
// transfers after it. The thread's timer slack is cut to the least, and the sleep ends a little
// before the deadline and reads the clock until it has passed: a sleep alone wakes some tens of
// microseconds late, a thousand times in an upload.
void holdLinkUntil(std::chrono::steady_clock::time_point deadline) {
  thread_local const bool precise = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)precise;
  constexpr std::chrono::microseconds kWakeEarly{100};
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      (deadline - kWakeEarly).time_since_epoch())
                      .count();
  const timespec until{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  // steady_clock is CLOCK_MONOTONIC.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
  while (std::chrono::steady_clock::now() < deadline) {
  }
}

std::chrono::nanoseconds cpuClock(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

Reader::Bytes replyFrame(uint8_t statusByte) {
  const uint8_t ll = 0x01;
  return {0xAA, 0x00, ll, statusByte, static_cast<uint8_t>(0x00 ^ ll ^ statusByte), 0xBB};
}

// Checks the frame's layout: start, zero byte, LL against the length, block check, end byte.
bool wellFormed(const Reader::Bytes &f) {
  if (f.size() < 6 || f[0] != 0xAA || f[1] != 0x00) return false;
  const std::size_t ll = f[2];
  if (ll == 0 || f.size() != ll + 5 || f[ll + 4] != 0xBB) return false;
  uint8_t bcc = 0;
  for (std::size_t i = 1; i <= ll + 2; ++i) bcc ^= f[i];
  return bcc == f[ll + 3];
}

}  // namespace

Reader &Reader::instance() {
  static Reader reader;
  return reader;
}

void Reader::reset() {
  std::lock_guard lock(mutex_);
  resetLocked();
}

void Reader::resetLocked() {
  pollsBeforeReady_ = 3;
  shortWriteAt_.reset();
  noReply_ = false;
  noReplyFrom_.reset();
  statusFor_.clear();
  linkTiming_ = false;
  linkCpu_ = std::chrono::nanoseconds(0);
  timedTransfers_.clear();
  writes_ = 0;
  frames_.clear();
  pending_.reset();
  upgrade_ = false;
  wireless_ = false;
  polls_ = 0;
  upload_.clear();
  uploadTotal_ = 0;
  program_.clear();
}

int32_t Reader::write(int32_t length, const uint8_t *bytes) {
  const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  std::chrono::steady_clock::time_point deadline;
  const TransferNote note(*this);
  const bool timing = note.timing();
  int32_t written = length;
  {
    std::lock_guard lock(mutex_);
    if (timing) deadline = chainDeadline(linkFree_, size);
    const long index = writes_++;
    pending_.reset();
    if (shortWriteAt_ && *shortWriteAt_ == index) {
      written = length > 0 ? length - 1 : -1;
    } else {
      Bytes frame(bytes, bytes + size);
      const uint8_t command = frame.size() > 3 ? frame[3] : 0;
      uint8_t st = wellFormed(frame) ? act(frame) : status::kBadFrame;
      if (wellFormed(frame)) {
        if (const auto forced = statusFor_.find(command); forced != statusFor_.end()) {
          st = forced->second;
        }
      }
      frames_.push_back(std::move(frame));
      const bool silent = noReply_ || (noReplyFrom_ && index >= *noReplyFrom_);
      if (!silent) pending_ = replyFrame(st);
    }
  }
  if (timing) holdLinkUntil(deadline);
  return written;
}

int32_t Reader::read(int32_t length, uint8_t *buffer) {
  Bytes reply;
  std::chrono::steady_clock::time_point deadline;
  const TransferNote note(*this);
  const bool timing = note.timing();
  {
    std::lock_guard lock(mutex_);
    // Without a reply a real link waits out its timeout; the simulation answers at once.
    if (!pending_) return 0;
    reply = std::move(*pending_);
    pending_.reset();
    if (length <= 0) return 0;
    if (timing) deadline = chainDeadline(linkFree_, reply.size());
  }
  const std::size_t n = std::min(reply.size(), static_cast<std::size_t>(length));
  std::memcpy(buffer, reply.data(), n);
  if (timing) holdLinkUntil(deadline);
  return static_cast<int32_t>(n);
}

Reader::TransferNote::TransferNote(Reader &reader) : reader_(reader) {
  if (reader_.timingOn()) started_ = reader_.transferCalled();
}

Reader::TransferNote::~TransferNote() {
  if (started_) reader_.transferReturned(*started_);
}

// The process's clock is read before the thread's as a transfer starts, and after it as the
// transfer ends, so that reading the thread's clock counts as the link's own time.
Reader::Started Reader::transferCalled() {
  Started started;
  started.called.at = std::chrono::steady_clock::now();
  started.called.processCpu = cpuClock(CLOCK_PROCESS_CPUTIME_ID);
  std::lock_guard lock(mutex_);
  started.called.linkCpu = linkCpu_;
  started.threadCpu = cpuClock(CLOCK_THREAD_CPUTIME_ID);
  return started;
}

void Reader::transferReturned(const Started &started) {
  const std::chrono::nanoseconds threadCpu = cpuClock(CLOCK_THREAD_CPUTIME_ID);
  std::lock_guard lock(mutex_);
  linkCpu_ += threadCpu - started.threadCpu;
  Moment returned;
  returned.linkCpu = linkCpu_;
  returned.processCpu = cpuClock(CLOCK_PROCESS_CPUTIME_ID);
  returned.at = std::chrono::steady_clock::now();
  timedTransfers_.push_back({started.called, returned});
}

uint8_t Reader::act(const Bytes &frame) {
  switch (frame[3]) {
    case 0xA0:
      upgrade_ = true;
      dropUpload();
      return status::kOk;
    case 0xA1:
      return upgrade_ ? status::kOk : status::kNotAllowed;
    case 0x84:
      return record(frame);
    case 0xA4: {
      if (!upgrade_) return status::kNotAllowed;
      const bool complete = uploadComplete();
      if (complete) program_ = upload_;
      upgrade_ = false;
      dropUpload();
      return complete ? status::kOk : status::kIncomplete;
    }
    case 0xA3:
      if (!upgrade_) return status::kNotAllowed;
      upgrade_ = false;
      dropUpload();
      return status::kOk;
    case 0xB0:
      wireless_ = true;
      polls_ = 0;
      dropUpload();
      return status::kOk;
    case 0xB1:
      if (!wireless_) return status::kNotAllowed;
      ++polls_;
      return pollsBeforeReady_ >= 0 && polls_ > pollsBeforeReady_ ? status::kOk : status::kNotReady;
    case 0xB4: {
      if (!wireless_) return status::kNotAllowed;
      if (uploadComplete()) program_ = upload_;
      wireless_ = false;
      polls_ = 0;
      dropUpload();
      return status::kOk;
    }
    default:
      return status::kNotAllowed;
  }
}

// A record frame: AA 00 LL 84 00 count size-lo size-hi offset-lo offset-hi length data BCC BB.
uint8_t Reader::record(const Bytes &f) {
  const bool wirelessReady = wireless_ && pollsBeforeReady_ >= 0 && polls_ > pollsBeforeReady_;
  if (!upgrade_ && !wirelessReady) return status::kNotAllowed;
  const std::size_t ll = f[2];
  if (ll < 9 || f[4] != 0x00) return status::kBadRecord;
  const std::size_t length = f[10];
  if (length < 1 || length > kMaxRecord || ll != length + 8 || f[5] != length + 5) {
    return status::kBadRecord;
  }
  const int total = f[6] | f[7] << 8;
  const int offset = f[8] | f[9] << 8;
  if (total == 0) return status::kBadRecord;
  if (upload_.empty()) {
    if (offset != 0) return status::kBadRecord;
    uploadTotal_ = total;
  } else if (total != uploadTotal_) {
    return status::kBadRecord;
  }
  if (offset != static_cast<int>(upload_.size()) ||
      offset + static_cast<int>(length) > uploadTotal_) {
    return status::kBadRecord;
  }
  upload_.insert(upload_.end(), f.begin() + 11, f.begin() + 11 + static_cast<long>(length));
  return status::kOk;
}

void Reader::dropUpload() {
  upload_.clear();
  uploadTotal_ = 0;
}

bool Reader::uploadComplete() const {
  return uploadTotal_ > 0 && static_cast<int>(upload_.size()) == uploadTotal_;
}

void Reader::setPollsBeforeReady(int polls) {
  std::lock_guard lock(mutex_);
  pollsBeforeReady_ = polls;
}

void Reader::setShortWriteAt(std::optional<int> k) {
  std::lock_guard lock(mutex_);
  shortWriteAt_.reset();
  if (k) shortWriteAt_ = writes_ + *k;
}

void Reader::setNoReply(bool on) {
  std::lock_guard lock(mutex_);
  noReply_ = on;
  if (!on) noReplyFrom_.reset();
}

void Reader::setNoReplyFrom(int k) {
  std::lock_guard lock(mutex_);
  noReplyFrom_ = writes_ + k;
}

void Reader::setStatusFor(uint8_t command, uint8_t statusByte) {
  std::lock_guard lock(mutex_);
  statusFor_[command] = statusByte;
}

void Reader::setLinkTiming(bool on) {
  std::lock_guard lock(mutex_);
  linkTiming_ = on;
}

bool Reader::timingOn() const {
  std::lock_guard lock(mutex_);
  return linkTiming_;
}

std::vector<Reader::TimedTransfer> Reader::timedTransfers() const {
  std::lock_guard lock(mutex_);
  return timedTransfers_;
}

std::vector<Reader::Bytes> Reader::frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

bool Reader::inUpgrade() const {
  std::lock_guard lock(mutex_);
  return upgrade_;
}

bool Reader::inWireless() const {
  std::lock_guard lock(mutex_);
  return wireless_;
}

int Reader::polls() const {
  std::lock_guard lock(mutex_);
  return polls_;
}

Reader::Bytes Reader::upload() const {
  std::lock_guard lock(mutex_);
  return upload_;
}

int Reader::uploadTotal() const {
  std::lock_guard lock(mutex_);
  return uploadTotal_;
}

Reader::Bytes Reader::program() const {
  std::lock_guard lock(mutex_);
  return program_;
}

}  // namespace rfidsim
