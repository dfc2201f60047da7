#include "drivers/sim/reader_sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/frames.h"

namespace {

using Bytes = rfidsim::Reader::Bytes;

// The reader frame for command and data bytes.
Bytes frame(const Bytes &payload) { return rfid::frames::frameOf(payload); }

// A record frame as the upload builds it.
Bytes record(int total, int offset, const Bytes &data) {
  return rfid::frames::recordFrame(static_cast<std::size_t>(total),
                                   static_cast<std::size_t>(offset), data);
}

Bytes image(int size) {
  Bytes b(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) b[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

struct ReaderTest : ::testing::Test {
  rfidsim::Reader &reader = rfidsim::Reader::instance();
  void SetUp() override { reader.reset(); }

  // Writes a frame and reads the reply: its status byte, or -1 when none came.
  int exchange(const Bytes &f) {
    EXPECT_EQ(reader.write(static_cast<int32_t>(f.size()), f.data()),
              static_cast<int32_t>(f.size()));
    uint8_t buffer[256] = {};
    const int32_t n = reader.read(245, buffer);
    if (n == 0) return -1;
    // Every reply is a reader frame with a status byte.
    EXPECT_EQ(n, 6);
    EXPECT_EQ(Bytes(buffer, buffer + n), frame({buffer[3]}));
    return buffer[3];
  }
  int command(uint8_t c) { return exchange(frame({c})); }

  // Sends the image as the upload does: records of at most 128 bytes.
  void uploadAll(const Bytes &img) {
    for (std::size_t at = 0; at < img.size(); at += 128) {
      const std::size_t n = std::min<std::size_t>(128, img.size() - at);
      ASSERT_EQ(exchange(record(static_cast<int>(img.size()), static_cast<int>(at),
                                Bytes(img.begin() + static_cast<long>(at),
                                      img.begin() + static_cast<long>(at + n)))),
                0x00)
          << "record at " << at;
    }
  }
};

TEST_F(ReaderTest, UsbUpgradeLeavesTheProgram) {
  for (const int size : {1, 2, 128, 129, 300, 65535}) {
    reader.reset();
    const Bytes img = image(size);
    EXPECT_EQ(command(0xA0), 0x00);
    EXPECT_TRUE(reader.inUpgrade());
    EXPECT_EQ(command(0xA1), 0x00);
    uploadAll(img);
    EXPECT_EQ(reader.upload(), img);
    EXPECT_EQ(reader.uploadTotal(), size);
    EXPECT_EQ(command(0xA4), 0x00);
    EXPECT_FALSE(reader.inUpgrade());
    EXPECT_EQ(reader.program(), img) << size;
    EXPECT_TRUE(reader.upload().empty());
  }
}

TEST_F(ReaderTest, WorkedExampleRecordIsTaken) {
  command(0xA0);
  const Bytes f = {0xAA, 0x00, 0x0A, 0x84, 0x00, 0x07, 0x02, 0x00,
                   0x00, 0x00, 0x02, 0x12, 0x34, 0xAF, 0xBB};
  EXPECT_EQ(exchange(f), 0x00);
  EXPECT_EQ(reader.upload(), (Bytes{0x12, 0x34}));
  EXPECT_EQ(reader.frames().back(), f);
}

TEST_F(ReaderTest, JumpAndRecordsOutsideTheUpgradeStateFail) {
  EXPECT_NE(command(0xA1), 0x00);
  EXPECT_NE(exchange(record(2, 0, {1, 2})), 0x00);
  EXPECT_TRUE(reader.upload().empty());
  EXPECT_NE(command(0xA4), 0x00);
  EXPECT_NE(command(0x55), 0x00);  // unknown command
}

TEST_F(ReaderTest, BadFramesAndRecordsAreRejected) {
  struct Case {
    const char *what;
    Bytes frame;
  };
  const Bytes good = record(300, 128, Bytes(128, 0x5A));
  Bytes badBcc = good;
  badBcc[badBcc.size() - 2] ^= 0x01;
  Bytes badEnd = good;
  badEnd.back() = 0xBC;
  Bytes badStart = good;
  badStart[0] = 0xAB;
  Bytes shortLl = good;  // LL announces fewer bytes than the frame has
  shortLl[2] -= 1;
  Bytes badCount = record(300, 128, Bytes(128, 0x5A));
  badCount[5] = 128 + 4;
  badCount[badCount.size() - 2] ^= 0x01;  // BCC kept right
  Bytes badFixed = record(300, 128, Bytes(128, 0x5A));
  badFixed[4] = 0x01;
  badFixed[badFixed.size() - 2] ^= 0x01;
  const std::vector<Case> cases = {
      {"bad block check", badBcc},
      {"bad end byte", badEnd},
      {"bad start byte", badStart},
      {"LL against the frame's length", shortLl},
      {"following count", badCount},
      {"fixed byte", badFixed},
      {"offset behind", record(300, 0, Bytes(128, 0x5A))},
      {"offset ahead", record(300, 256, Bytes(44, 0x5A))},
      {"other total size", record(301, 128, Bytes(128, 0x5A))},
      {"record of 129 bytes", record(300, 128, Bytes(129, 0x5A))},
      {"record without bytes", record(300, 128, {})},
      {"no command", frame({})},
  };
  for (const auto &c : cases) {
    reader.reset();
    command(0xA0);
    ASSERT_EQ(exchange(record(300, 0, Bytes(128, 0x11))), 0x00);
    // Still written: the count comes back, and the reply carries a failing status.
    EXPECT_NE(exchange(c.frame), 0x00) << c.what;
    EXPECT_EQ(reader.upload(), Bytes(128, 0x11)) << c.what;
    // The upload goes on with the right record.
    EXPECT_EQ(exchange(good), 0x00) << c.what;
  }
}

TEST_F(ReaderTest, FirstRecordMustStartAtZeroAndTotalMustNotBeZero) {
  command(0xA0);
  EXPECT_NE(exchange(record(300, 128, Bytes(128, 1))), 0x00);
  EXPECT_NE(exchange(record(0, 0, Bytes(1, 1))), 0x00);
  EXPECT_TRUE(reader.upload().empty());
  // A record may not reach past the total size.
  EXPECT_EQ(exchange(record(130, 0, Bytes(128, 1))), 0x00);
  EXPECT_NE(exchange(record(130, 128, Bytes(3, 1))), 0x00);
  EXPECT_EQ(exchange(record(130, 128, Bytes(2, 1))), 0x00);
  EXPECT_EQ(reader.upload().size(), 130u);
}

TEST_F(ReaderTest, CloseWithAnIncompleteImageFailsAndKeepsTheOldProgram) {
  command(0xA0);
  uploadAll(image(10));
  command(0xA4);
  ASSERT_EQ(reader.program(), image(10));

  command(0xA0);
  EXPECT_EQ(exchange(record(300, 0, Bytes(128, 9))), 0x00);
  EXPECT_NE(command(0xA4), 0x00);
  EXPECT_EQ(reader.program(), image(10));
  EXPECT_FALSE(reader.inUpgrade());
}

TEST_F(ReaderTest, AbortDropsTheUpload) {
  command(0xA0);
  uploadAll(image(10));
  EXPECT_EQ(command(0xA3), 0x00);
  EXPECT_FALSE(reader.inUpgrade());
  EXPECT_TRUE(reader.upload().empty());
  EXPECT_TRUE(reader.program().empty());
  EXPECT_NE(command(0xA4), 0x00);  // nothing left to close
  EXPECT_TRUE(reader.program().empty());
}

TEST_F(ReaderTest, NewUpgradeStartsANewUpload) {
  command(0xA0);
  EXPECT_EQ(exchange(record(300, 0, Bytes(128, 9))), 0x00);
  command(0xA0);
  EXPECT_TRUE(reader.upload().empty());
  EXPECT_EQ(exchange(record(2, 0, {1, 2})), 0x00);
}

TEST_F(ReaderTest, PollsAreReadyAfterTheChosenNumber) {
  struct Case {
    int before;
    int readyAt;  // 1-based poll that answers 0x00; 0: none within 20
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{3, 4}, Case{14, 15}, Case{-1, 0}}) {
    reader.reset();
    reader.setPollsBeforeReady(c.before);
    EXPECT_EQ(exchange(frame({0xB0, 0x50, 0x00})), 0x00);
    EXPECT_TRUE(reader.inWireless());
    int readyAt = 0;
    for (int poll = 1; poll <= 20 && readyAt == 0; ++poll) {
      if (command(0xB1) == 0x00) readyAt = poll;
    }
    EXPECT_EQ(readyAt, c.readyAt) << c.before;
  }
}

TEST_F(ReaderTest, DefaultIsReadyAtTheFourthPoll) {
  command(0xB0);
  EXPECT_NE(command(0xB1), 0x00);
  EXPECT_NE(command(0xB1), 0x00);
  EXPECT_NE(command(0xB1), 0x00);
  EXPECT_EQ(command(0xB1), 0x00);
  EXPECT_EQ(reader.polls(), 4);
}

TEST_F(ReaderTest, WirelessUploadAfterAReadyPollLeavesTheProgram) {
  reader.setPollsBeforeReady(0);
  command(0xB0);
  EXPECT_NE(exchange(record(2, 0, {1, 2})), 0x00);  // not ready yet
  EXPECT_EQ(command(0xB1), 0x00);
  uploadAll(image(300));
  EXPECT_EQ(command(0xB4), 0x00);
  EXPECT_FALSE(reader.inWireless());
  EXPECT_EQ(reader.program(), image(300));
  EXPECT_NE(command(0xB1), 0x00);  // the wireless state has ended
}

TEST_F(ReaderTest, ShortWriteAtTheChosenFrame) {
  command(0xA0);
  reader.setShortWriteAt(1);
  EXPECT_EQ(command(0xA1), 0x00);  // frame 0 from now
  const Bytes f = frame({0xA1});
  EXPECT_LT(reader.write(6, f.data()), 6);  // frame 1 falls short
  uint8_t buffer[8] = {};
  EXPECT_EQ(reader.read(245, buffer), 0);
  EXPECT_EQ(buffer[0], 0x00);
  EXPECT_EQ(command(0xA1), 0x00);         // and only that one
  EXPECT_EQ(reader.frames().size(), 3u);  // the short one was not received
  reader.setShortWriteAt(0);
  reader.setShortWriteAt(std::nullopt);
  EXPECT_EQ(command(0xA1), 0x00);
}

TEST_F(ReaderTest, NoReplyForAllFramesOrFromTheChosenOne) {
  reader.setNoReplyFrom(2);
  EXPECT_EQ(command(0xA0), 0x00);
  EXPECT_EQ(command(0xA1), 0x00);
  EXPECT_EQ(command(0xA1), -1);
  EXPECT_EQ(command(0xA1), -1);
  EXPECT_TRUE(reader.inUpgrade());  // the frames still act
  reader.setNoReply(false);
  EXPECT_EQ(command(0xA1), 0x00);
  reader.setNoReply(true);
  EXPECT_EQ(command(0xA3), -1);
  EXPECT_FALSE(reader.inUpgrade());
  // A reply is read once; a read with nothing pending returns 0.
  reader.setNoReply(false);
  command(0xA0);
  uint8_t buffer[8] = {};
  EXPECT_EQ(reader.read(245, buffer), 0);
}

TEST_F(ReaderTest, ChosenStatusForAChosenCommand) {
  reader.setStatusFor(0xA1, 0x8A);
  command(0xA0);
  EXPECT_EQ(command(0xA1), 0x8A);
  EXPECT_EQ(command(0xA0), 0x00);
  reader.reset();
  command(0xA0);
  EXPECT_EQ(command(0xA1), 0x00);
}

TEST_F(ReaderTest, LinkTimingTakesAReportAMillisecondEachWay) {
  reader.setLinkTiming(true);
  command(0xA0);
  const Bytes f = record(300, 0, Bytes(128, 1));  // 141 bytes: 3 reports out, 1 back
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(exchange(f), 0x00);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4));
}

// Each timed transfer is noted with its moments: a write and a read for each frame, in order,
// each lasting its link time; the link's processor time grows with them and stays within the
// process's. Untimed transfers and a reset leave nothing noted.
TEST_F(ReaderTest, TimedTransfersAreNotedWithTheirMoments) {
  command(0xA0);
  EXPECT_TRUE(reader.timedTransfers().empty());
  reader.setLinkTiming(true);
  const Bytes f = record(300, 0, Bytes(128, 1));  // 3 reports out, 1 back
  EXPECT_EQ(exchange(f), 0x00);
  EXPECT_EQ(command(0xA3), 0x00);
  const auto transfers = reader.timedTransfers();
  ASSERT_EQ(transfers.size(), 4u);
  const std::chrono::milliseconds linkTimes[] = {
      std::chrono::milliseconds(3), std::chrono::milliseconds(1), std::chrono::milliseconds(1),
      std::chrono::milliseconds(1)};
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    SCOPED_TRACE(i);
    const auto &t = transfers[i];
    EXPECT_GE(t.returned.at - t.called.at, linkTimes[i]);
    EXPECT_GE(t.returned.linkCpu, t.called.linkCpu);
    EXPECT_GE(t.returned.processCpu - t.called.processCpu, t.returned.linkCpu - t.called.linkCpu);
    if (i > 0) {
      EXPECT_GE(t.called.at, transfers[i - 1].returned.at);
      EXPECT_EQ(t.called.linkCpu, transfers[i - 1].returned.linkCpu);
    }
  }
  EXPECT_GT(transfers.back().returned.linkCpu, std::chrono::nanoseconds(0));
  // A read with no reply waiting returns at once, and is noted all the same.
  uint8_t buffer[8];
  EXPECT_EQ(reader.read(sizeof buffer, buffer), 0);
  EXPECT_EQ(reader.timedTransfers().size(), 5u);
  reader.reset();
  EXPECT_TRUE(reader.timedTransfers().empty());
}

TEST_F(ReaderTest, ConcurrentWritersAreAllReceived) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this] {
      const Bytes f = frame({0xB1});
      uint8_t buffer[256];
      for (int i = 0; i < 500; ++i) {
        reader.write(6, f.data());
        reader.read(245, buffer);
      }
    });
  }
  for (auto &t : threads) t.join();
  EXPECT_EQ(reader.frames().size(), 2000u);
}

}  // namespace
