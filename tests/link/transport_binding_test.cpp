/*
 * Checks how the transport library is found and loaded, and how FrameLink behaves on top of it.
 * Each way the library can be unusable (absent, not a regular file, lacking the read function, a
 * relative directory, or an unknown executable directory) must act like a short write: write
 * returns -1, read returns 0, and FrameLink stores "010101" with one log line. The SimulatedReader
 * fixture then drives the real library against the simulated reader, which the RFID_USB variable
 * selects before the library's first call.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/paths.h"
#include "drivers/sim/reader_sim.h"
#include "link/fake_transport.h"
#include "link/link.h"
#include "support/not_regular.h"
#include "support/recording_pane.h"

namespace {

using linktest::Bytes;
using rfid::FrameLink;
using rfid::RecordingPane;
using rfid::UsbLibrary;

// The transport library reads its backend at its first call: the simulated reader here.
const bool simSelected = [] { return setenv("RFID_USB", "sim", 1) == 0; }();

// Compared whole against the log, so it must match FrameLink's text exactly.
const std::string kNoValidData = "无有效数据，请检查设备是否联接....";

// A fresh directory from mkdtemp, removed with everything in it when the object goes out of scope.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/rfid-usb-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// The raw calls fail first; then a FrameLink on the same library must replace an earlier good
// reply with "010101" and log only kNoValidData, without reading.
void expectShortWritePath(UsbLibrary &usb) {
  const uint8_t frame[] = {0xAA, 0x00, 0x01, 0xA0, 0xA1, 0xBB};
  EXPECT_EQ(usb.write(6, frame), -1);
  uint8_t buffer[256] = {};
  EXPECT_EQ(usb.read(245, buffer), 0);

  RecordingPane log;
  FrameLink link(usb, log);
  link.replyText = "AA00010001BB";
  link.sendHex("AA 00 01 A0 A1 BB");
  EXPECT_EQ(link.replyText, "010101");
  EXPECT_EQ(log.texts(), std::vector<std::string>{kNoValidData});
}

TEST(UsbLibraryBinding, MissingLibraryBehavesAsAShortWrite) {
  TempDir empty;
  UsbLibrary usb(empty.path);
  // The path is directory plus "/usb.so" even when no file is there.
  EXPECT_EQ(usb.path(), empty.path + "/usb.so");
  expectShortWritePath(usb);
}

// A pipe, directory or device in the library's place is never opened (a pipe would hold the
// first frame until someone wrote to it): the library counts as missing.
TEST(UsbLibraryBinding, WhatIsNoRegularFileBehavesAsAMissingLibrary) {
  // The releaser reports whether the binding opened the pipe placed at the library's path.
  for (const nonregular::NotRegular &c : nonregular::kNotRegular) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    UsbLibrary usb(dir.path);
    ASSERT_TRUE(nonregular::placeNotRegular(c.kind, usb.path()));
    const nonregular::PipeReleaser releaser(usb.path());
    expectShortWritePath(usb);
    EXPECT_FALSE(releaser.opened()) << "the pipe was opened";
  }
}

// A library that loads but lacks the read function fails as a whole, writes included.
TEST(UsbLibraryBinding, LibraryWithoutTheReadFunctionBehavesAsAShortWrite) {
  UsbLibrary usb(std::string(RFID_BIN_DIR) + "/write_only");
  ASSERT_TRUE(std::filesystem::exists(usb.path())) << usb.path();
  expectShortWritePath(usb);
}

TEST(UsbLibraryBinding, NeverLoadsFromTheCurrentDirectory) {
  // A library planted in the current directory is not taken for a relative directory.
  TempDir planted;
  std::filesystem::copy_file(std::string(RFID_BIN_DIR) + "/usb.so", planted.path + "/usb.so");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(planted.path);
  // Each of these resolves to the current directory, where usb.so was planted, yet the path stays
  // empty and writes fail.
  for (const std::string directory : {".", "./", "sub/.."}) {
    UsbLibrary usb(directory);
    EXPECT_EQ(usb.path(), "") << directory;
    const uint8_t frame[] = {0xAA, 0x00, 0x01, 0xA0, 0xA1, 0xBB};
    EXPECT_EQ(usb.write(6, frame), -1) << directory;
  }
  // Restores the working directory for later tests; EXPECT failures above do not return early, so
  // this always runs.
  std::filesystem::current_path(before);
}

TEST(UsbLibraryBinding, NothingWhenTheExecutablesDirectoryIsUnknown) {
  TempDir planted;
  std::filesystem::copy_file(std::string(RFID_BIN_DIR) + "/usb.so", planted.path + "/usb.so");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(planted.path);
  // An executable link that does not resolve leaves the executable directory unknown; the real
  // link is restored before the checks run.
  rfid::setExecutableLink("/nonexistent/link");
  UsbLibrary usb;
  rfid::setExecutableLink("/proc/self/exe");
  EXPECT_EQ(usb.path(), "");
  const uint8_t frame[] = {0xAA, 0x00, 0x01, 0xA0, 0xA1, 0xBB};
  EXPECT_EQ(usb.write(6, frame), -1);
  std::filesystem::current_path(before);
}

TEST(UsbLibraryBinding, DefaultsToTheExecutablesDirectory) {
  UsbLibrary usb;
  EXPECT_EQ(usb.path(), rfid::executableDirectory() + "/usb.so");
  // Compared canonically because the two paths may be spelled differently for the same file.
  EXPECT_EQ(std::filesystem::canonical(usb.path()),
            std::filesystem::canonical(std::string(RFID_BIN_DIR) + "/usb.so"));
}

// The library the tool loads, on the simulated reader.
struct SimulatedReader : ::testing::Test {
  void SetUp() override {
    // The environment variable must already be set here, before the library's first call picks its
    // backend.
    ASSERT_TRUE(simSelected);
    reader.reset();
  }
  rfidsim::Reader &reader = rfidsim::Reader::instance();
  UsbLibrary usb{RFID_BIN_DIR};
  RecordingPane log;
  bool echo = true;
  FrameLink link{usb, log, [this] { return echo; }};
};

TEST_F(SimulatedReader, FrameReachesTheReaderAndItsReplyLandsInTheReplyText) {
  link.sendHex("AA 00 01 A0 A1 BB");
  ASSERT_EQ(reader.frames().size(), 1u);
  EXPECT_EQ(reader.frames()[0], (Bytes{0xAA, 0x00, 0x01, 0xA0, 0xA1, 0xBB}));
  EXPECT_TRUE(reader.inUpgrade());
  EXPECT_EQ(link.replyText, "AA00010001BB");
  EXPECT_EQ(log.texts(), std::vector<std::string>{"接收...AA00010001BB"});

  link.sendHex("AA 00 01 A1 A0 BB");
  EXPECT_TRUE(rfid::replyStatusOk(link.replyText));
  link.send("84 00 07 02 00 00 00 02 12 34");
  EXPECT_TRUE(rfid::replyStatusOk(link.replyText));
  link.sendHex("AA 00 01 A4 A5 BB");
  EXPECT_TRUE(rfid::replyStatusOk(link.replyText));
  EXPECT_EQ(reader.program(), (Bytes{0x12, 0x34}));
}

TEST_F(SimulatedReader, ReaderStatusesReachTheReplyText) {
  link.sendHex("AA 00 01 A1 A0 BB");  // no upgrade state: refused
  EXPECT_FALSE(rfid::replyStatusOk(link.replyText));
  EXPECT_EQ(link.replyText.size(), 12u);
  reader.setStatusFor(0xA0, 0x8A);
  link.sendHex("AA 00 01 A0 A1 BB");
  EXPECT_EQ(link.status(), "8A");
}

TEST_F(SimulatedReader, FaultsTakeTheFailurePaths) {
  echo = false;
  // Frame 0 passes and frame 1 falls short, so the reader receives only the first frame.
  reader.setShortWriteAt(1);
  link.sendHex("AA 00 01 A0 A1 BB");
  EXPECT_EQ(link.replyText, "AA00010001BB");
  link.sendHex("AA 00 01 A1 A0 BB");
  EXPECT_EQ(link.replyText, "010101");
  EXPECT_EQ(log.texts(), std::vector<std::string>{kNoValidData});
  EXPECT_EQ(reader.frames().size(), 1u);

  // The frame is still received (count 2), but with no reply the reply text is empty.
  reader.setNoReply(true);
  link.sendHex("AA 00 01 A1 A0 BB");
  EXPECT_EQ(link.replyText, "");
  EXPECT_EQ(reader.frames().size(), 2u);
}

}  // namespace
