#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/fake_transport.h"
#include "link/link.h"
#include "link/reader_link.h"
#include "support/frames.h"
#include "support/recording_pane.h"

namespace {

using linktest::Bytes;
using linktest::FakeTransport;
using rfid::FrameLink;
using rfid::RecordingPane;

const std::string kNoValidData = "无有效数据，请检查设备是否联接....";
const std::string kTooLong = "数据帧超过255字节，未发送....";

struct FrameLinkTest : ::testing::Test {
  FakeTransport transport;
  RecordingPane log;
  bool echo = false;
  FrameLink link{transport, log, [this] { return echo; }};
};

// --- Hex text ---

struct DigitsCase {
  std::string text;
  std::string digits;
  std::string checked;
};

TEST(HexText, KeepsDigitsInTheirCaseAndCutsToPairs) {
  const std::vector<DigitsCase> cases = {
      {"AA 00 03 85 01 78 ff BB", "AA0003850178ffBB", "AA0003850178ffBB"},
      {"A 0 1", "A01", "A0"},
      {"", "", ""},
      {"xyz ghij -+,.", "", ""},
      {"\r\n\t b0\r\n5g0", "b050", "b050"},
      // Every byte of a CJK character in UTF-8 is 0x80 or above: none passes as a digit.
      {"中文数据", "", ""},
      {"A中B文1", "AB1", "AB"},
      {"\xC3\xA1\xE6\x95\xB0", "", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(rfid::hexDigits(c.text), c.digits) << c.text;
    EXPECT_EQ(rfid::checkdata(c.text), c.checked) << c.text;
  }
}

// --- Frames written ---

struct FrameCase {
  std::string payload;
  std::string frame;
  Bytes bytes;
};

const std::vector<FrameCase> &frameCases() {
  static const std::vector<FrameCase> cases = {
      {"A0", "AA0001A0A1BB", {0xAA, 0x00, 0x01, 0xA0, 0xA1, 0xBB}},
      {"A1", "AA0001A1A0BB", {0xAA, 0x00, 0x01, 0xA1, 0xA0, 0xBB}},
      {"A4", "AA0001A4A5BB", {0xAA, 0x00, 0x01, 0xA4, 0xA5, 0xBB}},
      {"A3", "AA0001A3A2BB", {0xAA, 0x00, 0x01, 0xA3, 0xA2, 0xBB}},
      {"  B0 50 00 ", "AA0003B05000E3BB", {0xAA, 0x00, 0x03, 0xB0, 0x50, 0x00, 0xE3, 0xBB}},
      {"B1", "AA0001B1B0BB", {0xAA, 0x00, 0x01, 0xB1, 0xB0, 0xBB}},
      {"B4", "AA0001B4B5BB", {0xAA, 0x00, 0x01, 0xB4, 0xB5, 0xBB}},
      // A record frame: the 2-byte image 12 34.
      {"84 00 07 02 00 00 00 02 12 34",
       "AA000A84000702000000021234AFBB",
       {0xAA, 0x00, 0x0A, 0x84, 0x00, 0x07, 0x02, 0x00, 0x00, 0x00, 0x02, 0x12, 0x34, 0xAF, 0xBB}},
      {"85 01 78", "AA0003850178FFBB", {0xAA, 0x00, 0x03, 0x85, 0x01, 0x78, 0xFF, 0xBB}},
      {"", "AA000000BB", {0xAA, 0x00, 0x00, 0x00, 0xBB}},
      // Payload digits keep their case; LL and BCC are upper case.
      {"b0 50 00", "AA0003b05000E3BB", {0xAA, 0x00, 0x03, 0xB0, 0x50, 0x00, 0xE3, 0xBB}},
      {"ab cd ef", "AA0003abcdef8ABB", {0xAA, 0x00, 0x03, 0xAB, 0xCD, 0xEF, 0x8A, 0xBB}},
      // An unpaired last digit is dropped instead of shifting the frame's pairs.
      {"B0 50 0", "AA0002B050E2BB", {0xAA, 0x00, 0x02, 0xB0, 0x50, 0xE2, 0xBB}},
  };
  return cases;
}

TEST_F(FrameLinkTest, SendBuildsTheFrameTextAndWritesItsBytes) {
  for (const auto &c : frameCases()) {
    EXPECT_EQ(rfid::frameText(c.payload), c.frame) << c.payload;
    transport.writes.clear();
    link.send(c.payload);
    ASSERT_EQ(transport.writes.size(), 1u) << c.payload;
    EXPECT_EQ(transport.writes[0], c.bytes) << c.payload;
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(FrameLinkTest, SendHexWritesTheFixedFrameTextsAsTheyStand) {
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"AA 00 01 A0 A1 BB", {0xAA, 0x00, 0x01, 0xA0, 0xA1, 0xBB}},
      {"AA 00 01 A1 A0 BB", {0xAA, 0x00, 0x01, 0xA1, 0xA0, 0xBB}},
      {"AA 00 01 A4 A5 BB", {0xAA, 0x00, 0x01, 0xA4, 0xA5, 0xBB}},
      {"AA 00 01 A3 A2 BB", {0xAA, 0x00, 0x01, 0xA3, 0xA2, 0xBB}},
      {"AA 00 01 B1 B0 BB", {0xAA, 0x00, 0x01, 0xB1, 0xB0, 0xBB}},
      {"AA 00 01 B4 B5 BB", {0xAA, 0x00, 0x01, 0xB4, 0xB5, 0xBB}},
      {"AA 00 03 85 01 78 ff BB", {0xAA, 0x00, 0x03, 0x85, 0x01, 0x78, 0xFF, 0xBB}},
      {"AA\r\n00 03 85 01 78 ff BB 1", {0xAA, 0x00, 0x03, 0x85, 0x01, 0x78, 0xFF, 0xBB}},
  };
  for (const auto &[text, bytes] : cases) {
    transport.writes.clear();
    link.sendHex(text);
    ASSERT_EQ(transport.writes.size(), 1u) << text;
    EXPECT_EQ(transport.writes[0], bytes) << text;
    EXPECT_EQ(transport.before[0], 0x00) << "the write buffer's first byte stays 0";
  }
}

TEST_F(FrameLinkTest, EmptyTextStillWritesWithCountZeroAndReads) {
  link.sendHex("");
  ASSERT_EQ(transport.writes.size(), 1u);
  EXPECT_TRUE(transport.writes[0].empty());
  EXPECT_EQ(transport.reads, 1);
  EXPECT_EQ(transport.readLength, 245);
}

// --- Limits ---

TEST_F(FrameLinkTest, FrameOfMoreThan255BytesIsRefusedAndReadsAsAFailedWrite) {
  link.replyText = "AA00010001BB";
  link.sendHex(std::string(2 * 256, 'A'));
  EXPECT_TRUE(transport.writes.empty());
  EXPECT_EQ(transport.reads, 0);
  EXPECT_EQ(link.replyText, "010101");
  EXPECT_EQ(log.texts(), std::vector<std::string>{kTooLong});

  // A 251-byte payload makes a 256-byte frame; 250 bytes make 255, which fit.
  link.send(std::string(2 * 251, '1'));
  EXPECT_TRUE(transport.writes.empty());
  link.send(std::string(2 * 250, '1'));
  ASSERT_EQ(transport.writes.size(), 1u);
  EXPECT_EQ(transport.writes[0].size(), 255u);
  EXPECT_EQ(transport.writes[0][2], 250);
  EXPECT_EQ(transport.before[0], 0x00);
}

TEST_F(FrameLinkTest, ReplyWhoseLengthByteOverrunsTheBufferIsCutAtTheBuffer) {
  Bytes reply(245, 0x11);
  reply[0] = 0xAA;
  reply[1] = 0x00;
  reply[2] = 0xFF;  // announces 260 bytes
  transport.reply = reply;
  link.sendHex("AA 00 01 A0 A1 BB");
  ASSERT_EQ(link.replyText.size(), 2u * 256);
  EXPECT_EQ(link.replyText.substr(0, 8), "AA00FF11");
  // Past the 245 bytes read lies the rest of the zero-filled buffer, and nothing beyond it.
  EXPECT_EQ(link.replyText.substr(2 * 245), std::string(2 * 11, '0'));
}

// --- Replies ---

struct ReplyCase {
  Bytes reply;
  std::string text;
  std::string status;
};

TEST_F(FrameLinkTest, ReplyTextIsTheFrameCutByItsLengthByte) {
  const std::vector<ReplyCase> cases = {
      {{0xAA, 0x00, 0x01, 0x00, 0x01, 0xBB}, "AA00010001BB", "00"},
      {{0xAA, 0x00, 0x00, 0x00, 0xBB}, "AA000000BB", "00"},
      {{0xAA, 0x00, 0x01, 0x00, 0x01, 0xBB, 0x11, 0x22, 0x33}, "AA00010001BB", "00"},
      {{0xAA, 0x00, 0x02, 0x8a, 0x7f, 0xf7, 0xBB}, "AA00028A7FF7BB", "8A"},
      // Not a well-formed frame: still cut by LL alone.
      {{0x55, 0x01, 0x01, 0x05}, "550101050000", "05"},
  };
  echo = true;
  for (const auto &c : cases) {
    log.clear();
    transport.reply = c.reply;
    link.sendHex("AA 00 01 A1 A0 BB");
    EXPECT_EQ(link.replyText, c.text);
    EXPECT_EQ(link.status(), c.status);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"接收..." + c.text});
  }
}

TEST_F(FrameLinkTest, EchoLineOnlyWhenAskedFor) {
  transport.reply = Bytes{0xAA, 0x00, 0x01, 0x00, 0x01, 0xBB};
  link.sendHex("AA 00 01 A1 A0 BB");
  EXPECT_TRUE(log.lines.empty());
  FrameLink noEcho(transport, log);  // no option given
  noEcho.sendHex("AA 00 01 A1 A0 BB");
  EXPECT_TRUE(log.lines.empty());
}

// The reply text keeps what came; the status test refuses it unless it is a whole frame.
TEST_F(FrameLinkTest, ReplyThatIsNoWholeFrameKeepsItsTextAndFailsTheStatusTest) {
  Bytes pastBuffer(245, 0x00);  // LL 0xFF: the frame would end beyond the reply buffer
  pastBuffer[0] = 0xAA;
  pastBuffer[2] = 0xFF;
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {{0xAB, 0x00, 0x01, 0x00, 0x01, 0xBB}, "AB00010001BB"},
      {{0xAA, 0x00, 0x01, 0x00, 0x02, 0xBB}, "AA00010002BB"},
      {{0xAA, 0x00, 0x01, 0x00, 0x01, 0xBA}, "AA00010001BA"},
      {pastBuffer, "AA00FF00" + std::string(2 * 252, '0')},
  };
  for (const auto &[reply, text] : cases) {
    transport.reply = reply;
    link.sendHex("AA 00 01 A1 A0 BB");
    EXPECT_EQ(link.replyText, text);
    EXPECT_EQ(link.status(), "00");
    EXPECT_FALSE(rfid::replyStatusOk(link.replyText)) << text;
  }
}

TEST_F(FrameLinkTest, NoReplyGivesAnEmptyReplyTextNotASuccess) {
  link.replyText = "AA00010001BB";
  transport.reply.reset();  // the reader never answers: the buffer stays zero-filled
  link.sendHex("AA 00 01 A1 A0 BB");
  EXPECT_EQ(transport.reads, 1);
  EXPECT_EQ(link.replyText, "");
  EXPECT_FALSE(rfid::replyStatusOk(link.replyText));

  transport.reply = Bytes{0x00, 0x00, 0x01, 0x00};  // nothing usable either
  link.sendHex("AA 00 01 A1 A0 BB");
  EXPECT_EQ(link.replyText, "");
}

TEST_F(FrameLinkTest, ShortWriteReplacesTheReplyAndReadsNothing) {
  echo = true;
  transport.reply = Bytes{0xAA, 0x00, 0x01, 0x00, 0x01, 0xBB};
  link.sendHex("AA 00 01 A0 A1 BB");
  ASSERT_EQ(link.replyText, "AA00010001BB");
  log.clear();

  for (const int32_t result : {-1, 0, 5, 7}) {
    link.replyText = "AA00010001BB";
    transport.writeResult = result;
    const int readsBefore = transport.reads;
    link.sendHex("AA 00 01 A1 A0 BB");
    EXPECT_EQ(link.replyText, "010101") << result;
    EXPECT_EQ(transport.reads, readsBefore) << result;
    EXPECT_EQ(log.texts(), std::vector<std::string>{kNoValidData}) << result;
    EXPECT_FALSE(rfid::replyStatusOk(link.replyText));
    log.clear();
  }
}

TEST(ReplyStatus, StatusIsCharactersSevenAndEight) {
  FakeTransport transport;
  RecordingPane log;
  FrameLink link(transport, log);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"010101", ""},         {"aaaaaaaaaaaaaaaa", "aa"}, {"55aa", ""},  {"", ""},
      {"AA00010001BB", "00"}, {"AA000185", "85"},         {"AA0001", ""}};
  for (const auto &[text, status] : cases) {
    link.replyText = text;
    EXPECT_EQ(link.status(), status) << text;
  }
}

// A well-formed reply frame of LL bytes, the first of them the status byte.
std::string replyFrame(std::size_t ll, uint8_t status = 0x00) {
  Bytes payload(ll, 0x5A);
  payload[0] = status;
  return rfid::frames::hexText(rfid::frames::frameOf(payload));
}

TEST(ReplyStatus, OnlyAWellFormedFrameWithStatusZeroPasses) {
  const std::string longest = replyFrame(251);  // 256 bytes: the whole reply buffer
  std::string pastBuffer = replyFrame(251);     // LL names more than the buffer holds
  pastBuffer.replace(4, 2, "FF");
  const struct Case {
    std::string reply;
    bool ok;
  } cases[] = {
      {"AA00010001BB", true},
      {"AA00028A7FF7BB", false},  // status 8A
      {"AA00010101BB", false},
      {longest, true},
      {"aa00010001bb", true},
      // The markers and nothing.
      {"010101", false},
      {"", false},
      {"aaaaaaaaaaaaaaaa", false},
      {"55aa", false},
      // Status 00 in characters 7 and 8, but no well-formed frame.
      {"AA000100", false},        // cut short
      {"AB00010001BB", false},    // start byte
      {"AA01010001BB", false},    // the byte after it
      {"AA00010002BB", false},    // block check
      {"AA00010001BA", false},    // end byte
      {"AA00020001BB", false},    // LL names more than came
      {"AA00010001BB00", false},  // more than LL names
      {"AA000280FFFFBB", false},  // block check
      {"AA000000BB", false},      // no status byte
      {"AA0001000 1BB", false},   // not hex
      {pastBuffer, false},        // LL beyond the buffer
      {longest + "00", false},    // longer than the buffer
  };
  for (const auto &c : cases) EXPECT_EQ(rfid::replyStatusOk(c.reply), c.ok) << c.reply;
}

}  // namespace
