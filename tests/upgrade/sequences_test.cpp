/*
 * Runs the USB and wireless upgrade sequences against the scripted reader and compares the shared
 * journal with the exact order of frames, waits, log lines, boxes and button changes. USB runs go
 * through UsbRig, which feeds in the countdown field's text and records the button; wireless runs
 * call rfLoad directly. Waits and pumps carry hooks, so a test can change the field, load a file
 * or start a second upgrade at a chosen point. The test then checks that each run still judges its
 * own replies.
 */
#include <gtest/gtest.h>

#include "core/convert.h"
#include "fakes.h"
#include "upgrade/upgrade.h"

namespace rfid {
namespace {

using fakes::FakeReader;
using fakes::patternBytes;
using fakes::Rig;
using fakes::spaced;
using Strings = std::vector<std::string>;

// The USB upgrade with the countdown field's text and the button's state in the journal.
struct UsbRig : Rig {
  // The countdown field's text. usbUpgrade reads it through the first callback at each step, so a
  // hook may change it mid-run.
  std::string edit11 = "8000";
  bool buttonEnabled = true;

  void run() {
    upgrader.usbUpgrade([&] { return edit11; },
                        [&](bool enabled) {
                          buttonEnabled = enabled;
                          journal.add(enabled ? "button on" : "button off");
                        });
  }
  // The journal without the records and the upload's pass lines.
  Strings outline() const {
    Strings out;
    for (const auto &e : journal.entries())
      if (!e.starts_with("record") && !e.starts_with("coloured")) out.push_back(e);
    return out;
  }
};

// The common start of every USB run. Five countdown steps each log a number and wait a fifth of
// the field (8000 / 5 = 1600). Then come the A1 jump frame, whose block check A1 = 00 ^ 01 ^ A0,
// and a one-second delayy.
const Strings kUntilJump = {
    "button off",
    "log 程序开始进入升级状态....",
    "frame AA 00 01 A0 A1 BB",
    "log 5....",
    "delay 1600",
    "log 4....",
    "delay 1600",
    "log 3....",
    "delay 1600",
    "log 2....",
    "delay 1600",
    "log 1....",
    "delay 1600",
    "frame AA 00 01 A1 A0 BB",
    "delayy 1000",
};

Strings join(Strings a, const Strings &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(UsbUpgrade, JumpUploadAndFinish) {
  UsbRig rig;
  const auto bytes = patternBytes(300);
  rig.load(bytes);
  rig.run();
  EXPECT_EQ(rig.outline(),
            join(kUntilJump, {"log 程序跳转成功", "log 程序升级成功...", "delay 1000",
                              "frame AA 00 01 A4 A5 BB", "button on"}));
  EXPECT_EQ(rig.reader.image, bytes);
  // 300 bytes make three records, and the final pass after them adds a fourth highlighted line.
  EXPECT_EQ(rig.journal.starting("coloured").size(), 4u);
  EXPECT_TRUE(rig.reader.malformed.empty());
}

TEST(UsbUpgrade, CountdownWaitsAFifthOfTheField) {
  struct Case {
    const char *text;
    const char *wait;
  } cases[] = {{"8000", "delay 1600"}, {"8004", "delay 1600"}, {"4", "delay 0"},
               {"0", "delay 0"},       {"-5", "delay -1"},     {" 12", "delay 2"}};
  for (const auto &c : cases) {
    UsbRig rig;
    rig.edit11 = c.text;
    rig.run();
    const Strings waits(rig.waits.waits.begin(), rig.waits.waits.begin() + 5);
    EXPECT_EQ(waits, Strings(5, c.wait)) << c.text;
  }
}

TEST(UsbUpgrade, CountdownReadsTheFieldAtEveryStep) {
  UsbRig rig;
  // The hook runs inside the second wait, so steps three to five read 500 and wait 100.
  rig.waits.at(2, [&] { rig.edit11 = "500"; });
  rig.run();
  const Strings waits(rig.waits.waits.begin(), rig.waits.waits.begin() + 5);
  EXPECT_EQ(waits, (Strings{"delay 1600", "delay 1600", "delay 100", "delay 100", "delay 100"}));
}

TEST(UsbUpgrade, FieldThatIsNoNumberEndsAfterTheFirstStepWithTheButtonBack) {
  for (const char *text : {"abc", "", "8000ms"}) {
    UsbRig rig;
    rig.edit11 = text;
    try {
      rig.run();
      ADD_FAILURE() << "no conversion error for '" << text << "'";
    } catch (const ConvertError &e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
    // The field is first converted after the step-5 log line, so no wait is journaled. The button
    // comes back on before the error leaves usbUpgrade.
    EXPECT_EQ(rig.outline(), (Strings{"button off", "log 程序开始进入升级状态....",
                                      "frame AA 00 01 A0 A1 BB", "log 5....", "button on"}))
        << text;
    EXPECT_TRUE(rig.buttonEnabled);
  }
}

TEST(UsbUpgrade, LinkErrorEndsTheSequenceWithTheButtonBack) {
  UsbRig rig;
  rig.load(patternBytes(300));
  rig.reader.byRecord[1] = {FakeReader::Answer::Throw};
  // A throw at the second record propagates out of usbUpgrade. The button is still re-enabled, and
  // neither the A3 nor the A4 closing frame is sent.
  EXPECT_THROW(rig.run(), std::runtime_error);
  EXPECT_EQ(rig.journal.entries().back(), "button on");
  EXPECT_TRUE(rig.reader.framesWith(0xA3).empty());
  EXPECT_TRUE(rig.reader.framesWith(0xA4).empty());
}

TEST(UsbUpgrade, JumpNotAcceptedSkipsTheUploadAndClosesWithA3) {
  struct Case {
    FakeReader::Reply reply;
    Strings lines;
  } cases[] = {
      {{FakeReader::Answer::Status, 0x01}, {}},
      {{FakeReader::Answer::ShortWrite}, {"log 无有效数据，请检查设备是否联接...."}},
  };
  for (const auto &c : cases) {
    UsbRig rig;
    rig.load(patternBytes(300));
    rig.reader.byCommand[0xA1] = c.reply;
    rig.run();
    Strings jump = kUntilJump;
    // The short-write line is logged while A1 is being sent, so it lands before the trailing
    // delayy 1000.
    jump.insert(jump.end() - 1, c.lines.begin(), c.lines.end());
    EXPECT_EQ(rig.outline(), join(jump, {"log 程序跳转失败", "delay 1000",
                                         "frame AA 00 01 A3 A2 BB", "button on"}));
    EXPECT_EQ(rig.reader.recordCount, 0);
  }
}

// Reply texts whose characters 7 and 8 are "00" but which are no well-formed reader frame.
std::vector<FakeReader::Reply> garbageReplies() {
  // Each text has 00 at characters 7 and 8, so a sequence that judged only those characters would
  // accept them.
  const auto text = [](std::string t) {
    return FakeReader::Reply{FakeReader::Answer::Text, 0x00, std::move(t)};
  };
  return {
      text("AB00010001BB"),  // start byte
      text("AA00010002BB"),  // block check
      text("AA00010001BA"),  // end byte
      // LL beyond the buffer: the reply text is the whole buffer, zero-filled after the read.
      text("AA00FF00" + std::string(2 * 252, '0')),
  };
}

TEST(UsbUpgrade, GarbageReplyToTheJumpIsNotAccepted) {
  for (const auto &reply : garbageReplies()) {
    UsbRig rig;
    rig.load(patternBytes(300));
    rig.reader.byCommand[0xA1] = reply;
    rig.run();
    EXPECT_EQ(rig.outline(), join(kUntilJump, {"log 程序跳转失败", "delay 1000",
                                               "frame AA 00 01 A3 A2 BB", "button on"}))
        << reply.text;
    EXPECT_EQ(rig.reader.recordCount, 0);
  }
}

TEST(UsbUpgrade, NoAnswerToTheJumpEndsWithoutClosingFrame) {
  UsbRig rig;
  rig.load(patternBytes(300));
  rig.reader.byCommand[0xA1] = {FakeReader::Answer::NoReply};
  rig.run();
  // An empty reply text to the jump logs its own line and ends the run without A3, A4 or an
  // upload.
  EXPECT_EQ(rig.outline(), join(kUntilJump, {"log no data receive..", "button on"}));
}

TEST(UsbUpgrade, JumpWithNothingLoadedShowsTheBoxThenA3) {
  UsbRig rig;
  rig.run();
  // The jump passes, but with nothing loaded the upload shows the box, and the run closes with A3
  // rather than A4.
  EXPECT_EQ(rig.outline(), join(kUntilJump, {"log 程序跳转成功", "box 文件尚未载入！", "delay 1000",
                                             "frame AA 00 01 A3 A2 BB", "button on"}));
}

// Whatever stops the upload, the reader is told with A3 and never A4.
TEST(UsbUpgrade, UploadThatStoppedClosesWithA3) {
  for (const auto &reply : {FakeReader::Reply{FakeReader::Answer::ShortWrite},
                            FakeReader::Reply{FakeReader::Answer::Status, 0x81},
                            FakeReader::Reply{FakeReader::Answer::NoReply}}) {
    for (const int k : {0, 2}) {
      UsbRig rig;
      rig.load(patternBytes(300));
      rig.reader.byRecord[k] = reply;
      rig.run();
      const Strings outline = rig.outline();
      // Only the last four entries are compared, because the entries before them vary with the
      // answer: a short write adds the link's own log line earlier.
      const Strings tail(outline.end() - 4, outline.end());
      EXPECT_EQ(tail, (Strings{"log 程序升级失败...", "delay 1000", "frame AA 00 01 A3 A2 BB",
                               "button on"}))
          << k;
      EXPECT_TRUE(rig.reader.framesWith(0xA4).empty());
      EXPECT_EQ(rig.reader.recordCount, k + 1);
    }
  }
}

// A wireless upgrade run inside the jump's wait must not decide the jump: its closing frame is
// answered 00, the jump was not.
TEST(UsbUpgrade, JumpIsJudgedOnItsOwnReply) {
  // Waits one to five are the countdown, so wait six is the delayy after A1. The inner wireless
  // run's B4 leaves a 00 reply text, yet the jump stays failed.
  UsbRig rig;
  rig.load(patternBytes(10));
  rig.reader.byCommand[0xA1] = {FakeReader::Answer::Status, 0x01};
  rig.waits.at(6, [&] { rig.upgrader.rfLoad(); });  // inside Delayy(1000) after A1
  rig.run();
  EXPECT_EQ(rig.journal.starting("log 程序跳转").back(), "log 程序跳转失败");
  EXPECT_EQ(rig.reader.frames.back(), fakes::bytesOf("AA 00 01 A3 A2 BB"));
  EXPECT_EQ(rig.reader.recordCount, 1) << "only the inner wireless upgrade's record";
}

// The wireless upgrade: the journal without records and pass lines.
Strings rfOutline(const Rig &rig) {
  Strings out;
  for (const auto &e : rig.journal.entries())
    if (!e.starts_with("record") && !e.starts_with("coloured")) out.push_back(e);
  return out;
}

// Builds the expected polls. Each one sends B1 and waits a second, and a not-ready one also logs a
// dot. With ready set, one last poll without a dot follows the failed ones.
Strings polls(int failed, bool ready) {
  Strings out;
  for (int i = 0; i < failed + (ready ? 1 : 0); ++i) {
    out.push_back("frame AA 00 01 B1 B0 BB");
    out.push_back("delay 1000");
    if (i < failed) out.push_back("log .");
  }
  return out;
}

TEST(RfLoad, ReaderNeverReady) {
  Rig rig;
  rig.load(patternBytes(300));
  rig.reader.readyAtPoll = 0;
  rig.upgrader.rfLoad();
  EXPECT_EQ(rfOutline(rig),
            join(join({"frame AA 00 03 B0 50 00 E3 BB", "delayy 1000"}, polls(15, false)),
                 {"delay 1000", "frame AA 00 01 B4 B5 BB"}));
  EXPECT_EQ(rig.reader.recordCount, 0);
  EXPECT_EQ(rig.journal.starting("log .").size(), 15u);
  // Each poll takes four pumps, and nothing else pumps when no record is sent.
  EXPECT_EQ(rig.pump.count, 15 * 4);
}

TEST(RfLoad, GarbagePollRepliesNeverMakeTheReaderReady) {
  for (const auto &reply : garbageReplies()) {
    Rig rig;
    rig.load(patternBytes(300));
    rig.reader.byCommand[0xB1] = reply;
    rig.upgrader.rfLoad();
    EXPECT_EQ(rfOutline(rig),
              join(join({"frame AA 00 03 B0 50 00 E3 BB", "delayy 1000"}, polls(15, false)),
                   {"delay 1000", "frame AA 00 01 B4 B5 BB"}))
        << reply.text;
    EXPECT_EQ(rig.reader.recordCount, 0);
  }
}

TEST(RfLoad, ReadyAtTheFirstOrTheFifteenthPoll) {
  for (const int ready : {1, 15}) {
    Rig rig;
    const auto bytes = patternBytes(300);
    rig.load(bytes);
    rig.reader.readyAtPoll = ready;
    rig.upgrader.rfLoad();
    EXPECT_EQ(rfOutline(rig),
              join(join({"frame AA 00 03 B0 50 00 E3 BB", "delayy 1000"}, polls(ready - 1, true)),
                   {"delay 1000", "log 程序升级成功...", "frame AA 00 01 B4 B5 BB"}))
        << ready;
    EXPECT_EQ(rig.reader.image, bytes);
    // Polling stops at the first ready reply, so reader.polls equals the number of the ready poll.
    EXPECT_EQ(rig.reader.polls, ready);
  }
}

TEST(RfLoad, ClosesWithB4WhateverTheUploadGave) {
  {
    Rig rig;  // nothing loaded
    rig.upgrader.rfLoad();
    const Strings tail(rig.journal.entries().end() - 3, rig.journal.entries().end());
    // With nothing loaded, the box comes after the delay and B4 still follows it.
    EXPECT_EQ(tail, (Strings{"delay 1000", "box 文件尚未载入！", "frame AA 00 01 B4 B5 BB"}));
  }
  {
    Rig rig;
    rig.load(patternBytes(300));
    rig.reader.byRecord[1] = {FakeReader::Answer::Status, 0x81};
    rig.upgrader.rfLoad();
    const Strings tail(rig.journal.entries().end() - 2, rig.journal.entries().end());
    // Unlike the USB run, B4 follows the failure line with no delay between them. The refused
    // second record is the last one sent.
    EXPECT_EQ(tail, (Strings{"log 程序升级失败...", "frame AA 00 01 B4 B5 BB"}));
    EXPECT_EQ(rig.reader.recordCount, 2);
  }
}

// A second click inside a running wireless upgrade runs a whole one of its own; then the first
// goes on where it was, judging its polls on their own replies.
TEST(RfLoad, NestedRunsCompleteEachOnItsOwn) {
  Rig rig;
  const auto bytes = patternBytes(300);
  rig.load(bytes);
  rig.reader.readyAtPoll = 2;
  // Wait 1 is the delayy after B0, so wait 2 is the outer run's first poll wait. That poll was
  // answered 01, and the inner run's poll, the second overall, is the ready one.
  rig.waits.at(2, [&] { rig.upgrader.rfLoad(); });  // inside the outer's first poll wait
  rig.upgrader.rfLoad();

  EXPECT_EQ(rig.reader.framesWith(0xB0).size(), 2u);
  EXPECT_EQ(rig.reader.framesWith(0xB4).size(), 2u);
  EXPECT_EQ(rig.reader.recordCount, 6) << "both uploads whole";
  EXPECT_EQ(rig.journal.starting("log 程序升级成功...").size(), 2u);
  EXPECT_EQ(rig.journal.starting("log .").size(), 1u) << "the outer's first poll only";
  EXPECT_EQ(rig.reader.image, bytes);
  EXPECT_EQ(rig.reader.frames.back(), fakes::bytesOf("AA 00 01 B4 B5 BB"));
}

TEST(RfLoad, NestedRunDoesNotMakeTheOuterPollPass) {
  Rig rig;
  rig.load(patternBytes(300));
  rig.reader.readyAtPoll = 0;  // B4 is answered 00, the polls never
  rig.waits.at(2, [&] { rig.upgrader.rfLoad(); });
  rig.upgrader.rfLoad();
  // Each run makes all fifteen polls, 30 dots in all, so the inner run's 00 reply to B4 did not
  // count as the outer run's poll.
  EXPECT_EQ(rig.journal.starting("log .").size(), 30u);
  EXPECT_EQ(rig.reader.recordCount, 0);
}

TEST(RfLoad, LoadDuringItsUploadDoesNotChangeWhatIsSent) {
  Rig rig;
  const auto first = patternBytes(300, 3);
  rig.load(first);
  const fakes::TempFile other(patternBytes(700, 4));
  // The first poll is ready and takes four pumps, so pump 7 is the last pump of the first record
  // pass. The 700-byte load there must not alter the 300 bytes being sent.
  rig.pump.at(4 + 3, [&] { rig.image.load(other.path()); });  // inside the first record pass
  rig.upgrader.rfLoad();
  EXPECT_EQ(rig.reader.image, first);
  EXPECT_EQ(rig.reader.recordCount, 3);
}

}  // namespace
}  // namespace rfid
