/*
 * Drives uploadRecords alone on the Rig. It checks the record frames the scripted reader receives,
 * the bytes it rebuilds from them, the pass and result lines in the log, and the reply text left
 * behind. Pass k logs uploadPassLine(k, records) in the highlight colour, with one more pass after
 * the last record, and a failed record is seen at the following pass. Hooks on the pump place
 * loads, unloads and foreign frames inside a given pass.
 */
#include <gtest/gtest.h>

#include "fakes.h"
#include "upgrade/upgrade.h"

namespace rfid {
namespace {

using fakes::bytesOf;
using fakes::FakeReader;
using fakes::patternBytes;
using fakes::Rig;
using fakes::spaced;
using fakes::TempFile;

// Gives the highlighted lines for passes 0 to lastPass. A lastPass of -1 gives none, and a
// lastPass equal to records includes the final pass.
std::vector<std::string> passLines(int records, int lastPass) {
  std::vector<std::string> lines;
  for (int pass = 0; pass <= lastPass; ++pass)
    lines.push_back("coloured " + uploadPassLine(pass, records));
  return lines;
}

TEST(RecordUpload, PassLineText) {
  EXPECT_EQ(uploadPassLine(0, 3), "success... ，第 0 条数据，共.3 条记录");
  EXPECT_EQ(uploadPassLine(512, 512), "success... ，第 512 条数据，共.512 条记录");
}

TEST(RecordUpload, SendsTheImageInRecordsOfAtMost128Bytes) {
  struct Case {
    std::size_t size;
    std::vector<std::pair<int, int>> records;  // offset, length
  } cases[] = {
      {1, {{0, 1}}},
      {128, {{0, 128}}},
      {129, {{0, 128}, {128, 1}}},
      {300, {{0, 128}, {128, 128}, {256, 44}}},
  };
  // Records are cut at 128 bytes with the remainder last, so 129 bytes make 128 + 1.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.size);
    Rig rig;
    const auto bytes = patternBytes(c.size);
    rig.load(bytes);
    EXPECT_EQ(rig.upgrader.uploadRecords(), UploadResult::Finished);

    const int n = static_cast<int>(c.records.size());
    std::vector<std::string> expected;
    for (const auto &[offset, length] : c.records)
      expected.push_back("record " + std::to_string(offset) + " " + std::to_string(length));
    EXPECT_EQ(rig.journal.starting("record"), expected);
    auto lines = passLines(n, n);
    lines.push_back("log 程序升级成功...");
    EXPECT_EQ(rig.log.taggedLines(), lines);
    EXPECT_EQ(rig.reader.image, bytes);
    EXPECT_TRUE(rig.reader.malformed.empty());
    // A finished upload leaves the reply text at "55aa" and the colour back at WindowText, and it
    // makes no wait.
    EXPECT_EQ(rig.reader.replyText, "55aa");
    EXPECT_EQ(rig.log.colour, TextColour::WindowText);
    EXPECT_TRUE(rig.waits.waits.empty());
    EXPECT_EQ(rig.pump.count, 3 * n + 2) << "three pumps a record pass, two in the last";
  }
}

TEST(RecordUpload, RecordFrameBytes) {
  {
    Rig rig;
    rig.load({0x12, 0x34});
    rig.upgrader.uploadRecords();
    ASSERT_EQ(rig.reader.frames.size(), 1u);
    // LL 0A counts the ten bytes from 84 to 34. The next byte is length + 5 = 07, the total (2)
    // and the offset (0) are little-endian pairs, and the length is 02. AF is the XOR of the bytes
    // from 00 through 34.
    EXPECT_EQ(spaced(rig.reader.frames[0]), "AA 00 0A 84 00 07 02 00 00 00 02 12 34 AF BB");
  }
  {
    Rig rig;
    rig.load(patternBytes(1));
    rig.upgrader.uploadRecords();
    ASSERT_EQ(rig.reader.frames.size(), 1u);
    EXPECT_EQ(rig.reader.frames[0].size(), 14u);
    // One data byte gives a 14-byte frame with LL 09, which is length + 8.
    EXPECT_EQ(rig.reader.frames[0][2], 0x09);
  }
  {
    Rig rig;
    rig.load(patternBytes(128));
    rig.upgrader.uploadRecords();
    ASSERT_EQ(rig.reader.frames.size(), 1u);
    EXPECT_EQ(rig.reader.frames[0].size(), 141u);
    // 128 bytes give a 141-byte frame with LL 0x88 = 136.
    EXPECT_EQ(rig.reader.frames[0][2], 0x88);
  }
  {
    Rig rig;
    rig.load(patternBytes(300));
    rig.upgrader.uploadRecords();
    ASSERT_EQ(rig.reader.frames.size(), 3u);
    const std::vector<uint8_t> third(rig.reader.frames[2].begin(),
                                     rig.reader.frames[2].begin() + 11);
    // This is the third record of 300 bytes: LL 0x34 = 52 = 44 + 8, 0x31 = 49 = 44 + 5, total 2C
    // 01 = 300, offset 00 01 = 256 and length 2C = 44.
    EXPECT_EQ(spaced(third), "AA 00 34 84 00 31 2C 01 00 01 2C");
  }
}

TEST(RecordUpload, LargestImage) {
  Rig rig;
  const auto bytes = patternBytes(65535);
  rig.load(bytes);
  EXPECT_EQ(rig.upgrader.uploadRecords(), UploadResult::Finished);
  const auto &frames = rig.reader.frames;
  // 511 full records cover 65,408 bytes, leaving 127 for the 512th.
  ASSERT_EQ(frames.size(), 512u);
  for (const auto &f : frames) {
    EXPECT_EQ(f[6], 0xFF);  // total size FF FF
    EXPECT_EQ(f[7], 0xFF);
  }
  EXPECT_EQ(frames.back()[8], 0x80);  // offset 65,408: 80 FF
  EXPECT_EQ(frames.back()[9], 0xFF);
  EXPECT_EQ(frames.back()[10], 127);
  EXPECT_EQ(rig.reader.image, bytes);
  EXPECT_TRUE(rig.reader.malformed.empty());
  // 512 record passes, the final pass and the success line make 514 lines.
  EXPECT_EQ(rig.log.lines.size(), 514u);
  EXPECT_EQ(rig.log.taggedLines()[512], "coloured " + uploadPassLine(512, 512));
}

TEST(RecordUpload, NothingLoadedShowsTheBoxAndSendsNothing) {
  for (const bool emptyFile : {false, true}) {
    Rig rig;
    if (emptyFile) rig.load({});
    rig.reader.replyText = "AA00010001BB";
    EXPECT_EQ(rig.upgrader.uploadRecords(), UploadResult::NotLoaded);
    // When nothing is loaded, nothing is sent and the reply text stays as it was set, so only the
    // box is journaled.
    EXPECT_EQ(rig.journal.entries(), std::vector<std::string>{"box 文件尚未载入！"});
    EXPECT_EQ(rig.reader.replyText, "AA00010001BB");
  }
}

TEST(RecordUpload, CancelledLoadAfterAGoodOneCountsAsNotLoaded) {
  Rig rig;
  rig.load(patternBytes(10));
  rig.image.unload();
  EXPECT_EQ(rig.upgrader.uploadRecords(), UploadResult::NotLoaded);
  EXPECT_TRUE(rig.reader.frames.empty());
}

// A record that falls short, is refused or gets no answer ends the upload at the next pass:
// "程序升级失败...", no further record, no success line after the failed record's own.
TEST(RecordUpload, FailedRecordEndsTheUpload) {
  struct Answer {
    FakeReader::Reply reply;
    const char *name;
    const char *replyTextAfter;
  } answers[] = {
      {{FakeReader::Answer::ShortWrite}, "short write", "010101"},
      {{FakeReader::Answer::Status, 0x81}, "refused", "AA00018180BB"},
      {{FakeReader::Answer::NoReply}, "no reply", ""},
  };
  for (const auto &a : answers) {
    for (const int k : {0, 1, 2}) {  // 300 bytes: first, middle and last record
      SCOPED_TRACE(std::string(a.name) + " at record " + std::to_string(k));
      Rig rig;
      const auto bytes = patternBytes(300);
      rig.load(bytes);
      rig.reader.byRecord[k] = a.reply;
      EXPECT_EQ(rig.upgrader.uploadRecords(), UploadResult::Failed);

      EXPECT_EQ(rig.reader.recordCount, k + 1);
      EXPECT_EQ(rig.reader.frames.size(), static_cast<std::size_t>(k + 1)) << "no A3 of its own";
      // Passes 0 to k-1 log normally. Record k's own pass line still appears, and the next pass
      // logs the failure line instead of a pass line.
      std::vector<std::string> lines = passLines(3, k - 1);
      if (a.reply.answer == FakeReader::Answer::ShortWrite)
        lines.push_back("log 无有效数据，请检查设备是否联接....");
      lines.push_back("coloured " + uploadPassLine(k, 3));
      lines.push_back("log 程序升级失败...");
      EXPECT_EQ(rig.log.taggedLines(), lines);
      // A short write leaves "010101", and no reply leaves it empty. A refusal leaves its status
      // frame AA 00 01 81 80 BB, where 80 = 00 ^ 01 ^ 81.
      EXPECT_EQ(rig.reader.replyText, a.replyTextAfter);
      EXPECT_TRUE(rig.waits.waits.empty());
    }
  }
}

// A short write of another command run inside the last pass's pump is seen after the last
// pass: the upload closes with its own A3.
TEST(RecordUpload, ShortWriteSeenAfterTheLastPassClosesWithA3) {
  Rig rig;
  rig.load(patternBytes(129));
  // 129 bytes give two records. Passes 0 and 1 take three pumps each and the last pass takes two,
  // so pump 8 is the final one. The hooked frame is answered with a short write.
  rig.pump.at(3 * 2 + 2, [&] {
    rig.reader.byFrame[static_cast<int>(rig.reader.frames.size())] = {
        FakeReader::Answer::ShortWrite};
    rig.reader.sendHex("AA 00 03 85 01 78 FF BB");
  });
  EXPECT_EQ(rig.upgrader.uploadRecords(), UploadResult::Failed);
  const auto &entries = rig.journal.entries();
  const std::vector<std::string> tail(entries.end() - 4, entries.end());
  // Here uploadRecords itself waits delayy 1000 and sends A3, which it does not do after a failed
  // record.
  EXPECT_EQ(tail,
            (std::vector<std::string>{"coloured " + uploadPassLine(2, 2), "log 程序升级失败...",
                                      "delayy 1000", "frame AA 00 01 A3 A2 BB"}));
}

TEST(RecordUpload, LoadDuringTheUploadDoesNotChangeWhatIsSent) {
  for (const bool unload : {false, true}) {
    Rig rig;
    const auto first = patternBytes(300, 1);
    rig.load(first);
    const TempFile other(patternBytes(1000, 2));
    rig.pump.at(4, [&] {  // inside the second pass
      if (unload) {
        rig.image.unload();
      } else {
        ASSERT_EQ(rig.image.load(other.path()), ProgramImage::LoadResult::Loaded);
      }
    });
    // The upload keeps sending the 300 bytes it started with, while the image itself shows the
    // change afterwards.
    EXPECT_EQ(rig.upgrader.uploadRecords(), UploadResult::Finished);
    EXPECT_EQ(rig.reader.image, first);
    EXPECT_EQ(rig.reader.recordCount, 3);
    EXPECT_EQ(rig.log.taggedLines().back(), "log 程序升级成功...");
    EXPECT_EQ(rig.image.size(), unload ? 0u : 1000u);
  }
}

}  // namespace
}  // namespace rfid
