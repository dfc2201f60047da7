/*
 * Tests the HID transport against fakes. writeFrame cuts a frame into 65-byte output reports, each
 * a report ID of 0 and 64 data bytes. readFrame gathers 64-byte input reports until the frame's
 * length byte is satisfied or the wait ends, and drainInput empties stale reports with zero
 * timeouts. HidBackend asks a PortOpener for a device on a write while none is open, writes why
 * that failed once to an error stream, and drops the port when a write or read fails. Further
 * tests load the built usb.so, parse device names, classify hidapi open errors and check the udev
 * rule file.
 */
#include "drivers/usb/hid_link.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/frames.h"

namespace {

using Bytes = std::vector<uint8_t>;
using rfidhid::DeviceName;
using rfidhid::HidPort;
using rfidhid::PortOpener;

// Records the output reports; hands out queued input reports, then times out.
class FakePort : public HidPort {
 public:
  // Each output report that was accepted, kept whole with its leading report ID.
  std::vector<Bytes> reports;
  // Input reports are handed out one per read, front first. Once the queue is empty a read returns
  // 0, as a timeout would.
  std::deque<Bytes> input;
  // The timeout passed to each read, in order, so tests can bound the waits used by readFrame and
  // drainInput.
  std::vector<int> timeouts;
  // Compared with reports.size(), so it holds the index of the report that fails.
  std::optional<std::size_t> failAtReport;  // this write returns less than asked
  bool readsFail = false;                   // every read reports an error, as when unplugged
  int reads = 0;

  int write(const uint8_t *data, std::size_t length) override {
    // A failing write stores nothing and returns one byte fewer than asked, which writeFrame must
    // take as failure.
    if (failAtReport && reports.size() == *failAtReport) return static_cast<int>(length) - 1;
    reports.emplace_back(data, data + length);
    return static_cast<int>(length);
  }
  int read(uint8_t *data, std::size_t length, int timeoutMs) override {
    ++reads;
    timeouts.push_back(timeoutMs);
    if (readsFail) return -1;
    if (input.empty()) return 0;
    const Bytes report = input.front();
    input.pop_front();
    // Copies at most length bytes of the next report. Any part of a longer report that does not
    // fit is lost with it.
    const std::size_t n = std::min(length, report.size());
    std::copy(report.begin(), report.begin() + static_cast<long>(n), data);
    return static_cast<int>(n);
  }
};

// A reader frame of LL data bytes 1, 2, 3 and so on.
Bytes readerFrame(std::size_t ll) {
  Bytes payload(ll);
  // Data bytes count up from 1, so the first data byte is 0x01 and can be checked after a read.
  for (std::size_t i = 0; i < ll; ++i) payload[i] = static_cast<uint8_t>(i + 1);
  return rfid::frames::frameOf(payload);
}

// Cuts bytes into 64-byte input reports, the last padded with filler.
std::deque<Bytes> asReports(const Bytes &bytes, uint8_t filler = 0x00) {
  std::deque<Bytes> reports;
  // Example: a 100-byte frame gives two reports, bytes 0 to 63, then bytes 64 to 99 followed by 28
  // filler bytes.
  for (std::size_t at = 0; at < bytes.size(); at += 64) {
    Bytes r(64, filler);
    std::copy(bytes.begin() + static_cast<long>(at),
              bytes.begin() + static_cast<long>(std::min(bytes.size(), at + 64)), r.begin());
    reports.push_back(r);
  }
  return reports;
}

TEST(HidFrameWrite, SplitsIntoZeroPaddedReportsWithReportIdZero) {
  struct Case {
    std::size_t length;
    std::size_t reports;
  };
  // 64 data bytes fit in one report, so 65 bytes need two reports and 141 bytes need three (64 +
  // 64 + 13), with the rest of the last report zero.
  for (const Case c : {Case{6, 1}, Case{64, 1}, Case{65, 2}, Case{128, 2}, Case{141, 3}}) {
    Bytes frame(c.length);
    for (std::size_t i = 0; i < c.length; ++i) frame[i] = static_cast<uint8_t>(i + 1);
    FakePort port;
    EXPECT_EQ(rfidhid::writeFrame(port, frame.data(), static_cast<int32_t>(c.length)),
              static_cast<int32_t>(c.length));
    ASSERT_EQ(port.reports.size(), c.reports) << c.length;
    Bytes sent;
    for (const Bytes &r : port.reports) {
      ASSERT_EQ(r.size(), 65u);
      EXPECT_EQ(r[0], 0x00) << "report ID";
      sent.insert(sent.end(), r.begin() + 1, r.end());
    }
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + static_cast<long>(c.length)), frame);
    EXPECT_EQ(Bytes(sent.begin() + static_cast<long>(c.length), sent.end()),
              Bytes(sent.size() - c.length, 0x00))
        << "padding";
  }
}

TEST(HidFrameWrite, ReportThatFallsShortFailsTheWholeWrite) {
  const Bytes frame = readerFrame(136);  // 141 bytes, three reports
  // failAtReport counts the reports already sent, so a value of 1 lets the first report through
  // and fails the second. The whole write then returns -1, not a partial count.
  for (const std::size_t failing : {0u, 1u, 2u}) {
    FakePort port;
    port.failAtReport = failing;
    EXPECT_EQ(rfidhid::writeFrame(port, frame.data(), 141), -1) << failing;
    EXPECT_EQ(port.reports.size(), failing) << "no report after the failing one";
  }
  FakePort port;
  // A length of 0 sends nothing and returns 0, while a negative length is refused with -1.
  EXPECT_EQ(rfidhid::writeFrame(port, frame.data(), 0), 0);
  EXPECT_TRUE(port.reports.empty());
  EXPECT_EQ(rfidhid::writeFrame(port, frame.data(), -3), -1);
}

TEST(HidFrameRead, AssemblesTheFrameByItsLengthByte) {
  struct Case {
    const char *what;
    Bytes frame;
    uint8_t filler;
  };
  const std::vector<Case> cases = {
      {"6-byte reply in one report", readerFrame(1), 0xEE},
      {"64-byte reply", readerFrame(59), 0xEE},
      {"reply over two reports", readerFrame(95), 0xEE},
      {"LL 0", readerFrame(0), 0x77},
  };
  for (const auto &c : cases) {
    FakePort port;
    // The fillers 0xEE and 0x77 are non-zero, so any copy of them past the frame would show in the
    // byte checked after it.
    port.input = asReports(c.frame, c.filler);
    port.input.push_back(Bytes(64, 0x99));  // a later report is not taken
    uint8_t buffer[256] = {};
    // readFrame is given 245 bytes of room, and every frame here fits.
    const int32_t n = rfidhid::readFrame(port, buffer, 245);
    ASSERT_EQ(n, static_cast<int32_t>(c.frame.size())) << c.what;
    EXPECT_EQ(Bytes(buffer, buffer + n), c.frame) << c.what;
    EXPECT_EQ(buffer[n], 0x00) << c.what << ": padding beyond the frame is dropped";
    // Only the reports the frame needs are read, so the extra 0x99 report stays queued.
    EXPECT_EQ(port.input.size(), 1u) << c.what;
    for (const int t : port.timeouts) {
      EXPECT_GE(t, 0);
      EXPECT_LE(t, rfidhid::kReplyTimeoutMs);
    }
  }
}

TEST(HidFrameRead, NothingOrPartOfAFrameWithinTheTimeout) {
  FakePort silent;
  uint8_t buffer[256] = {};
  EXPECT_EQ(rfidhid::readFrame(silent, buffer, 245), 0);
  ASSERT_EQ(silent.timeouts.size(), 1u);
  // With nothing arriving, readFrame makes a single read whose wait is between 900 and 1000 ms,
  // not a series of short polls.
  EXPECT_GT(silent.timeouts[0], 900);
  EXPECT_LE(silent.timeouts[0], 1000);
  EXPECT_EQ(buffer[0], 0x00);

  // The first report of a two-report reply, then nothing: what came is kept.
  FakePort half;
  half.input = asReports(readerFrame(95));
  half.input.pop_back();
  // The second report of the 100-byte reply never comes, so the 64 bytes received are returned
  // rather than 0.
  EXPECT_EQ(rfidhid::readFrame(half, buffer, 245), 64);
  EXPECT_EQ(buffer[0], 0xAA);
}

TEST(HidFrameRead, NeverWritesPastTheRoomGiven) {
  FakePort port;
  // LL 250 announces 255 bytes, but only 245 fit. readFrame stops there, returns 245 and leaves
  // the guard byte at buffer[245] untouched.
  port.input = asReports(readerFrame(250));  // 255 bytes announced
  uint8_t buffer[256] = {};
  buffer[245] = 0x5C;
  EXPECT_EQ(rfidhid::readFrame(port, buffer, 245), 245);
  EXPECT_EQ(buffer[245], 0x5C);
}

TEST(HidFrameRead, StaleInputIsDrainedWithoutWaiting) {
  FakePort port;
  port.input = asReports(readerFrame(1));
  port.input.push_back(Bytes(64, 1));
  rfidhid::drainInput(port);
  EXPECT_TRUE(port.input.empty());
  // Every read drainInput makes uses a zero timeout, so emptying the queue never blocks.
  for (const int t : port.timeouts) EXPECT_EQ(t, 0);
}

TEST(HidDeviceName, ParsesVidPidAndPaths) {
  struct Case {
    const char *text;
    DeviceName::Kind kind;
    uint16_t vid, pid;
  };
  const std::vector<Case> cases = {
      {nullptr, DeviceName::Kind::None, 0, 0},
      {"", DeviceName::Kind::None, 0, 0},
      {"1234:abcd", DeviceName::Kind::VidPid, 0x1234, 0xABCD},
      {"0x0483:0x5750", DeviceName::Kind::VidPid, 0x0483, 0x5750},
      {"1:2", DeviceName::Kind::VidPid, 1, 2},
      {"/dev/hidraw3", DeviceName::Kind::Path, 0, 0},
      {"12345:1", DeviceName::Kind::Invalid, 0, 0},
      {"1234", DeviceName::Kind::Invalid, 0, 0},
      {"12g4:1234", DeviceName::Kind::Invalid, 0, 0},
      {"1234:", DeviceName::Kind::Invalid, 0, 0},
      {"hidraw3", DeviceName::Kind::Invalid, 0, 0},
  };
  for (const auto &c : cases) {
    // An unset or empty name means no device. "vid:pid" takes up to four hex digits on each side,
    // with an optional 0x. "/dev/hidraw3" is a Path, while a five-digit vid, a missing pid or a
    // bare "hidraw3" is Invalid.
    const DeviceName name = rfidhid::parseDeviceName(c.text);
    EXPECT_EQ(name.kind, c.kind) << (c.text ? c.text : "(unset)");
    if (c.kind == DeviceName::Kind::VidPid) {
      EXPECT_EQ(name.vid, c.vid);
      EXPECT_EQ(name.pid, c.pid);
    }
  }
}

// An opener that answers as told, handing out fake ports.
class FakeOpener : public PortOpener {
 public:
  // Results are handed out in order. Once they run out, each further open reports NotFound.
  std::deque<Result> results;
  int opens = 0;
  // The port from the latest Opened result, kept as a plain pointer so a test can queue input or
  // make it fail after the backend owns it.
  FakePort *last = nullptr;
  Result open(const DeviceName &, std::unique_ptr<HidPort> &port, std::string &detail) override {
    ++opens;
    // The detail is always this path, so the tests can look for it in the messages.
    detail = "/dev/hidraw7";
    const Result r = results.empty() ? Result::NotFound : results.front();
    if (!results.empty()) results.pop_front();
    if (r == Result::Opened) {
      auto fake = std::make_unique<FakePort>();
      last = fake.get();
      port = std::move(fake);
    }
    return r;
  }
};

TEST(HidBackend, WithoutADeviceEveryWriteFailsAndTheReasonIsToldOnce) {
  struct Case {
    const char *device;
    PortOpener::Result result;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {nullptr,
       PortOpener::Result::Opened,
       {"no reader configured", "RFID_HID_DEVICE", "RFID_USB=sim"}},
      {"12:zz", PortOpener::Result::Opened, {"RFID_HID_DEVICE=\"12:zz\"", "RFID_USB=sim"}},
      {"1234:abcd", PortOpener::Result::NotFound, {"no reader found", "1234:abcd"}},
      {"1234:abcd",
       PortOpener::Result::PermissionDenied,
       {"permission denied", "/dev/hidraw7", "70-rfid-reader.rules", "udev"}},
      {"/dev/hidraw7", PortOpener::Result::Failed, {"cannot open", "/dev/hidraw7"}},
  };
  for (const auto &c : cases) {
    auto opener = std::make_unique<FakeOpener>();
    // Each round gets the same answer. The first two cases hand out Opened, yet every write still
    // fails, so an unset or invalid name never yields a port.
    opener->results = {c.result, c.result, c.result};
    std::ostringstream errors;
    rfidhid::HidBackend backend(rfidhid::parseDeviceName(c.device), std::move(opener), errors);
    const Bytes frame = readerFrame(1);
    uint8_t buffer[256] = {};
    for (int i = 0; i < 3; ++i) {
      // With no port, each write returns -1 and each read returns 0.
      EXPECT_EQ(backend.write(6, frame.data()), -1);
      EXPECT_EQ(backend.read(245, buffer), 0);
    }
    const std::string told = errors.str();
    for (const auto &w : c.words) EXPECT_NE(told.find(w), std::string::npos) << told;
    EXPECT_EQ(told.find("usb: "), 0u) << told;
    // Searching again from index 1 finds any second "usb: ", so the reason is written on the first
    // failure only, across all three rounds.
    EXPECT_EQ(told.find("usb: ", 1), std::string::npos) << "told once: " << told;
  }
}

TEST(HidBackend, ReaderPluggedInLaterIsFoundAndALostOneIsOpenedAgain) {
  auto opener = std::make_unique<FakeOpener>();
  FakeOpener &o = *opener;
  o.results = {PortOpener::Result::NotFound, PortOpener::Result::Opened,
               PortOpener::Result::Opened};
  std::ostringstream errors;
  rfidhid::HidBackend backend(rfidhid::parseDeviceName("1234:abcd"), std::move(opener), errors);
  const Bytes frame = readerFrame(1);
  uint8_t buffer[256] = {};
  EXPECT_EQ(backend.write(6, frame.data()), -1);
  // The first write found no reader and failed. This one opens it and sends a single report.
  EXPECT_EQ(backend.write(6, frame.data()), 6);
  ASSERT_NE(o.last, nullptr);
  EXPECT_EQ(o.last->reports.size(), 1u);
  o.last->input = asReports(readerFrame(1));
  EXPECT_EQ(backend.read(245, buffer), 6);
  // buffer[3] holds the first data byte, which readerFrame sets to 1.
  EXPECT_EQ(buffer[3], 0x01);

  // A late reply still waiting is not taken for the next frame's.
  o.last->input = asReports(readerFrame(2));
  EXPECT_EQ(backend.write(6, frame.data()), 6);
  // The reply queued before the write is gone by the time of the read, so the write empties stale
  // input before it sends.
  EXPECT_EQ(backend.read(245, buffer), 0);

  // The device goes away: the write fails, and the next one opens it again.
  o.last->failAtReport = o.last->reports.size();
  EXPECT_EQ(backend.write(6, frame.data()), -1);
  EXPECT_EQ(backend.write(6, frame.data()), 6);
  // Three opens: the one that found nothing, the one that worked, and the reopen after the lost
  // device.
  EXPECT_EQ(o.opens, 3);
}

TEST(HidBackend, AReadThatFailsOpensTheDeviceAgainForTheNextFrame) {
  auto opener = std::make_unique<FakeOpener>();
  FakeOpener &o = *opener;
  o.results = {PortOpener::Result::Opened, PortOpener::Result::Opened};
  std::ostringstream errors;
  rfidhid::HidBackend backend(rfidhid::parseDeviceName("1234:abcd"), std::move(opener), errors);
  const Bytes frame = readerFrame(1);
  uint8_t buffer[256] = {};
  EXPECT_EQ(backend.write(6, frame.data()), 6);
  o.last->readsFail = true;  // unplugged after the write
  EXPECT_EQ(backend.read(245, buffer), 0);
  EXPECT_EQ(backend.read(245, buffer), 0);  // no device until the next frame
  EXPECT_EQ(backend.write(6, frame.data()), 6);
  // The failed read dropped the port, so this write had to open a second one.
  EXPECT_EQ(o.opens, 2);
  o.last->input = asReports(readerFrame(1));
  EXPECT_EQ(backend.read(245, buffer), 6);

  // A read that only times out keeps the device.
  EXPECT_EQ(backend.read(245, buffer), 0);
  EXPECT_EQ(backend.write(6, frame.data()), 6);
  // The read that only timed out kept the port, so opens is still 2.
  EXPECT_EQ(o.opens, 2);
}

TEST(HidBackend, RealOpenerFindsNoDeviceAtAMissingPath) {
  std::ostringstream errors;
  // hidapiOpener is the real opener, and a path that does not exist is reported as no reader
  // found.
  rfidhid::HidBackend backend(rfidhid::parseDeviceName("/dev/hidraw-none-here"),
                              rfidhid::hidapiOpener(), errors);
  const Bytes frame = readerFrame(1);
  EXPECT_EQ(backend.write(6, frame.data()), -1);
  EXPECT_NE(errors.str().find("no reader found"), std::string::npos) << errors.str();
}

TEST(UsbLibraryHid, WithoutAConfiguredDeviceWritesFailAndItSaysWhyOnce) {
  // RFID_USB=hid selects the HID transport, and RFID_HID_DEVICE is cleared so that no reader is
  // configured. Both are set before the library is loaded and called.
  setenv("RFID_USB", "hid", 1);
  unsetenv("RFID_HID_DEVICE");
  void *library = dlopen(RFID_BIN_DIR "/usb.so", RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  using Write = int32_t (*)(int32_t, int32_t, const uint8_t *);
  using Read = int32_t (*)(int32_t, int32_t, uint8_t *);
  // The exported calls take a leading int32, passed as 0 here, then the length and the buffer.
  auto write = reinterpret_cast<Write>(dlsym(library, "hidWriteData"));
  auto read = reinterpret_cast<Read>(dlsym(library, "hidReadData"));
  ASSERT_NE(write, nullptr);
  ASSERT_NE(read, nullptr);
  const Bytes frame = readerFrame(1);
  uint8_t buffer[256] = {};
  testing::internal::CaptureStderr();
  EXPECT_EQ(write(0, 6, frame.data()), -1);
  EXPECT_EQ(read(0, 245, buffer), 0);
  EXPECT_EQ(write(0, 6, frame.data()), -1);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("RFID_HID_DEVICE"), std::string::npos) << told;
  EXPECT_NE(told.find("RFID_USB=sim"), std::string::npos) << told;
  // Two failed writes and a read wrote one reason between them.
  EXPECT_EQ(told.find("usb: ", 1), std::string::npos) << told;
}

// The defined dynamic symbols of a library, as "type name" lines.
std::vector<std::pair<std::string, std::string>> exportedSymbols(const std::string &path) {
  std::vector<std::pair<std::string, std::string>> out;
  // If nm cannot be started, the list is empty and the test then fails on the set of functions.
  FILE *nm = popen(("nm -D --defined-only " + path).c_str(), "r");
  if (nm == nullptr) return out;
  char line[1024];
  while (fgets(line, sizeof line, nm) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    // Each line holds an address, a type letter and a name. Lines that do not split into all three
    // are skipped.
    if (fields >> address >> type >> name) out.emplace_back(type, name);
  }
  pclose(nm);
  return out;
}

TEST(UsbLibraryHid, ExportsOnlyTheTwoTransportCalls) {
  const auto symbols = exportedSymbols(RFID_BIN_DIR "/usb.so");
  std::set<std::string> functions;
  for (const auto &[type, name] : symbols) {
    // Type T marks a function defined in the text section. Only those go into the compared set,
    // while every symbol of any type is checked for "rfid".
    if (type == "T") functions.insert(name);
    // Nothing of our own but the two calls: no backend, link or simulated-reader symbol.
    EXPECT_EQ(name.find("rfid"), std::string::npos) << type << " " << name;
  }
  EXPECT_EQ(functions, (std::set<std::string>{"hidReadData", "hidWriteData"}));
}

TEST(HidOpen, FailureIsClassifiedFromWhatHidapiReports) {
  using R = PortOpener::Result;
  const struct Case {
    int error;
    const char *reason;
    R result;
  } cases[] = {
      // hidraw: the system's text, whatever errno was left.
      {0, "Failed to open a device with path '/dev/hidraw3': Permission denied",
       R::PermissionDenied},
      {0, "Failed to open a device with path '/dev/hidraw3': No such file or directory",
       R::NotFound},
      {0, "Failed to open a device with path '/dev/hidraw3': No such device", R::NotFound},
      // libusb: its error names.
      {0, "libusb_open failed: LIBUSB_ERROR_ACCESS", R::PermissionDenied},
      {0, "LIBUSB_ERROR_NO_DEVICE", R::NotFound},
      {0, "LIBUSB_ERROR_NOT_FOUND", R::NotFound},
      // No telling text: the error number.
      {EACCES, "", R::PermissionDenied},
      {EPERM, "", R::PermissionDenied},
      {ENOENT, "", R::NotFound},
      {ENODEV, "", R::NotFound},
      {EIO, "", R::Failed},
      {0, "", R::Failed},
      {0, "LIBUSB_ERROR_BUSY", R::Failed},
  };
  // The reason text decides first: hidraw's system text or libusb's error names give
  // PermissionDenied or NotFound whatever errno holds. Only an empty text falls back to the error
  // number, and any other text, such as LIBUSB_ERROR_BUSY, is Failed.
  for (const auto &c : cases)
    EXPECT_EQ(rfidhid::classifyOpenFailure(c.error, c.reason), c.result) << c.reason << c.error;
}

TEST(UdevRule, IsReadBeforeTheSeatRulesSoThatUaccessTakesEffect) {
  const std::string name = "70-rfid-reader.rules";
  // udev reads rule files in name order, and this compares the two names as plain strings.
  EXPECT_LT(name, "73-seat-late.rules");
  std::ifstream rule(RFID_SOURCE_DIR "/drivers/usb/" + name);
  ASSERT_TRUE(rule.good()) << name;
  const std::string text((std::istreambuf_iterator<char>(rule)), std::istreambuf_iterator<char>());
  // The rule must tag the device uaccess and carry the copy command that names its own file.
  EXPECT_NE(text.find("TAG+=\"uaccess\""), std::string::npos);
  EXPECT_NE(text.find("sudo cp " + name), std::string::npos);
}

}  // namespace
