/*
 * Drives ResultLines against a RecordingPane with a fixed time stamp and checks the exact lines
 * and colours each card command writes. report returns true and writes a success line for result
 * 0; otherwise it returns false and writes the failure lines. failure fills in reasons by looking
 * codes up, so each failure case seeds ReasonText with an older message first. Failures follow two
 * schemes: a plain one of "false", the result code's reason and the status byte's reason, and a
 * stamped one for the commands whose success line is highlighted. The stamp comes from a callable,
 * and the local clock is the default.
 */
#include "cards/result_lines.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#include "cards/reason.h"
#include "support/recording_pane.h"

namespace rfid {

namespace {

using enum CardCommand;
constexpr auto kPlain = TextColour::WindowText;
constexpr auto kLit = TextColour::MenuHighlight;
// A fixed stamp lets expected lines be built by concatenation. Its length also bounds the real
// clock's stamp in the last test.
const std::string kStamp = "02:05:09 PM";

// Builds expected lines that all carry the window-text colour, which is the colour every failure
// line is written in.
std::vector<PaneLine> plainLines(std::vector<std::string> texts) {
  std::vector<PaneLine> lines;
  for (auto &t : texts) lines.push_back({std::move(t), kPlain});
  return lines;
}

// What one failure call left in the pane: its lines, how often setColour was called, and the
// colour at the end.
struct Written {
  std::vector<PaneLine> lines;
  int colourChanges;
  TextColour colourAfter;
};

// Runs failure on a fresh pane after seeding ReasonText with before. The no-row cases rely on this
// seed to show that the reason comes out empty, not as the seeded text.
Written failureOf(CardCommand command, int32_t result, std::optional<uint8_t> status,
                  const char *before = "an earlier message") {
  RecordingPane pane;
  ReasonText = before;
  ResultLines(pane, [] { return kStamp; }).failure(command, result, status);
  return {pane.lines, pane.colourChanges, pane.colour};
}

TEST(ResultLines, FirstSuccessLineOfEveryCommand) {
  const struct {
    CardCommand command;
    PaneLine line;
  } cases[] = {
      {ULRequest, {"success", kPlain}},
      {Halt, {"success\r\n", kPlain}},
      {ULRead, {"success", kPlain}},
      {ULWrite, {"success", kPlain}},
      {Read15693, {"success", kPlain}},
      {Write15693, {"success\r\n", kPlain}},
      {TypeBRequest, {"success", kPlain}},
      {Inventory, {"success..", kLit}},
      {SfzUid, {"success.." + kStamp, kLit}},
      {ReadUserInfo, {"success.." + kStamp, kLit}},
      {WriteUserInfo, {"success..\r\n", kLit}},
  };
  // The table must match cardCommandRows in size, so a new command fails here until its success
  // line is added.
  ASSERT_EQ(std::size(cases), cardCommandRows().size());
  for (const auto &c : cases) {
    RecordingPane pane;
    // Result 0 means success whatever the status byte. 0x83 has a message in the failure cases, so
    // this shows the status byte is ignored.
    EXPECT_TRUE(ResultLines(pane, [] { return kStamp; }).report(c.command, 0, 0x83));
    EXPECT_EQ(pane.lines, std::vector<PaneLine>{c.line}) << cardCommandRow(c.command).handler;
    EXPECT_EQ(pane.colour, kPlain) << "the window-text colour is set back";
  }
}

TEST(ResultLines, FailureLinesOfThePlainScheme) {
  const struct {
    CardCommand command;
    int32_t result;
    std::optional<uint8_t> status;
    std::vector<std::string> lines;
  } cases[] = {
      {ULRequest, 1, 0x83, {"false", "Command false.....", "The card is not exist....\r\n"}},
      {ULRead, 1, 0x83, {"false", "Command false.....", "The card is not exist....\r\n"}},
      {ULWrite, 1, 0x83, {"false", "Command false.....", "The card is not exist....\r\n"}},
      {Read15693, 1, 0x83, {"false", "Command false.....", "The card is not exist....\r\n"}},
      {Write15693, 1, 0x83, {"false", "Command false.....", "The card is not exist....\r\n"}},
      {TypeBRequest, 1, 0x83, {"false", "Command false.....", "The card is not exist....\r\n"}},
      // Halt has no status byte: a line break alone, even when a byte is handed in.
      {Halt, 2, std::nullopt, {"false", "checksum error.....", "\r\n"}},
      {Halt, 1, 0x83, {"false", "Command false.....", "\r\n"}},
      // A status byte of 0x10 has a row; 0x01 to 0x07 are written "01" to "07" and have none.
      {Read15693,
       1,
       0x10,
       {"false", "Command false.....", "the parameter value out of range.....\r\n"}},
      {Read15693, 1, 0x01, {"false", "Command false.....", "\r\n"}},
      {ULRead, 1, 0x07, {"false", "Command false.....", "\r\n"}},
      {ULRead, 1, 0x00, {"false", "Command false.....", "\r\n"}},
      // Result codes in decimal: those written like a hex key get its message.
      {TypeBRequest,
       80,
       0x8A,
       {"false", "Command OK.....", "Some Erro appear in the card InitVal process...\r\n"}},
      {TypeBRequest,
       91,
       0x8F,
       {"false", "The Foarmat Of  The Command Erro....",
        "Reader received unknown command....\r\n"}},
      // No row: an empty reason, whatever was looked up before.
      {ULRequest, 6, 0x86, {"false", "", "\r\n"}},
      {ULRequest, 11, 0x83, {"false", "", "The card is not exist....\r\n"}},
      {ULRequest, -1, 0x00, {"false", "", "\r\n"}},
  };
  for (const auto &c : cases) {
    // Example: result 80 becomes the key "80" and gives "Command OK....."; status 0x8A is written
    // "8A" and gives its own row. The two lookups are separate, so one can match while the other
    // does not.
    const Written w = failureOf(c.command, c.result, c.status);
    EXPECT_EQ(w.lines, plainLines(c.lines))
        << cardCommandRow(c.command).handler << " result " << c.result;
    // Plain failure lines are written in whatever colour the pane holds, with no call to
    // setColour.
    EXPECT_EQ(w.colourChanges, 0);
  }
}

TEST(ResultLines, FailureLinesOfTheHighlightedScheme) {
  const struct {
    CardCommand command;
    int32_t result;
    std::optional<uint8_t> status;
    std::vector<std::string> lines;
  } cases[] = {
      // Result code 1: the status byte's message, never "Command false.....".
      {Inventory, 1, 0x83, {"false" + kStamp, "The card is not exist....\r\n"}},
      {SfzUid, 1, 0x83, {"false" + kStamp, "The card is not exist....\r\n"}},
      {ReadUserInfo, 1, 0x10, {"false" + kStamp, "the parameter value out of range.....\r\n"}},
      {WriteUserInfo, 1, 0x83, {"false", "The card is not exist....\r\n"}},
      {SfzUid, 1, 0x05, {"false" + kStamp, "\r\n"}},
      {Inventory, 1, 0x00, {"false" + kStamp, "\r\n"}},
      // Other result codes: one line with the result code's message.
      {SfzUid, 4, 0x83, {"false,the reason is :time out reply....." + kStamp + "\r\n"}},
      {Inventory, 2, 0x83, {"false,the reason is :checksum error....." + kStamp + "\r\n"}},
      {ReadUserInfo,
       85,
       0x83,
       {"false,the reason is :Reader received unknown command...." + kStamp + "\r\n"}},
      {WriteUserInfo, 4, 0x83, {"false,the reason is :time out reply.....\r\n"}},
      {SfzUid, 9, 0x83, {"false,the reason is :" + kStamp + "\r\n"}},
      {WriteUserInfo, -5, 0x83, {"false,the reason is :\r\n"}},
  };
  // Result 1 gives two lines. Any other result gives one line that joins the result code's reason,
  // the stamp and the break, so result 9, which has no row, leaves only "false,the reason is :"
  // and the stamp. WriteUserInfo is the only command here whose failure lines carry no stamp.
  for (const auto &c : cases) {
    const Written w = failureOf(c.command, c.result, c.status);
    EXPECT_EQ(w.lines, plainLines(c.lines))
        << cardCommandRow(c.command).handler << " result " << c.result;
    EXPECT_EQ(w.colourChanges, 0) << "failure lines set no colour";
  }
}

TEST(ResultLines, ReportWritesTheFailureLinesForANonZeroResult) {
  RecordingPane pane;
  // A non-zero result makes report return false and write the same three plain lines that failure
  // gives.
  EXPECT_FALSE(ResultLines(pane, [] { return kStamp; }).report(ULRequest, 1, 0x83));
  EXPECT_EQ(pane.lines,
            plainLines({"false", "Command false.....", "The card is not exist....\r\n"}));
}

TEST(ResultLines, TheDefaultStampIsTheLocalTime) {
  RecordingPane pane;
  ResultLines(pane).success(SfzUid);
  ASSERT_EQ(pane.lines.size(), 1u);
  const std::string &line = pane.lines[0].text;
  // The real stamp depends on the clock, so only its shape is checked: as long as the fixed
  // "hh:mm:ss XM" stamp and ending in a Latin AM or PM.
  ASSERT_EQ(line.size(), std::string("success..").size() + kStamp.size());
  EXPECT_TRUE(line.ends_with("AM") || line.ends_with("PM")) << line;
}

}  // namespace
}  // namespace rfid
