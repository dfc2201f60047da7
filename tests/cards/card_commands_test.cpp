// The card test commands over a fake device library: what each passes to its procedure, the
// buffers it hands in (zero-filled, of the library's sizes), the lines it writes, the refusals of
// counts its buffers cannot carry, and the conversion errors of its fields.
#include "cards/card_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/reason.h"
#include "core/convert.h"
#include "support/recording_pane.h"

namespace rfid {
namespace {

// Colours of the expected pane lines. lit() gives kLit to every non-empty text and keeps empty
// ones kPlain, and the inventory, success and failure loops also expect the pane's colour to be
// back at kPlain afterwards.
constexpr auto kPlain = TextColour::WindowText;
constexpr auto kLit = TextColour::MenuHighlight;
// The clock handed to the commands always returns this text, so stamped lines such as "success.."
// + kStamp compare exactly.
const std::string kStamp = "02:05:09 PM";
// With no bytes given, a filled buffer is all kFill: the Ultralight request with an empty answer
// expects its serial as seven EE bytes.
constexpr uint8_t kFill = 0xEE;  // what the fake library writes where the test sets nothing

using Bytes = std::vector<uint8_t>;

// One call the fake received: its scalar arguments and each buffer's bytes as handed in, over
// the whole size that the library may use.
struct FakeCall {
  // Name of the fake procedure that ran, compared with SuccessCase::procedure.
  std::string procedure;
  // Scalar arguments in parameter order, widened to int32_t, so a uint8_t mode or page compares as
  // its number, e.g. {0x02, 1, 5} for a 15693 read.
  std::vector<int32_t> arguments;
  // Copies taken on entry, before the fake writes its answer, so they show what the command handed
  // in; each covers the library's full size, so the zero-fill checks can look at every byte.
  std::vector<Bytes> buffers;
};

// The fake library's answer: the result code, the count byte of an inventory, and the bytes it
// writes at the start of each buffer it fills (the rest of the buffer's size is written with
// kFill, the most the library may write). Buffers that carry data in get only the given bytes:
// the status byte after a failure.
struct FakeAnswer {
  // Code the procedure returns: 0 leads to the success lines, 1 makes the command read a status
  // byte, and 2 and 4 give the checksum and time-out lines of the failure test.
  int32_t result = 0;
  // Written to the inventory's one-byte count buffer; after result 1 it is read as the status
  // byte.
  uint8_t count = 0;
  // Goes to the first buffer the fake fills (records, read data, serial, answer or SFZ count); for
  // the two writes that carry data in, it only overwrites the leading bytes.
  Bytes first;
  // Goes to the second filled buffer: the Ultralight page data or the SFZ number.
  Bytes second;
};

// State shared by the fake's procedures, which capture nothing. SetUp resets both, and the
// table-driven tests call SetUp again for each row.
FakeAnswer answer;
std::vector<FakeCall> calls;

// Copies exactly size bytes starting at from, so the buffer handed in must hold at least that
// many.
Bytes handed(const uint8_t *from, std::size_t size) { return {from, from + size}; }

// Fills the whole buffer with kFill first, then copies at most size leading bytes. For example,
// size 8 with {1, 2, 3} gives 01 02 03 EE EE EE EE EE, and bytes beyond size are dropped.
void fillOut(uint8_t *to, std::size_t size, const Bytes &bytes) {
  std::fill(to, to + size, kFill);
  std::copy_n(bytes.begin(), std::min(bytes.size(), size), to);
}

// Overwrites only the leading bytes and leaves the rest as handed in. With no bytes given, a
// write's own first data byte stays in place and is read as the status after result 1.
void putIn(uint8_t *to, std::size_t size, const Bytes &bytes) {
  std::copy_n(bytes.begin(), std::min(bytes.size(), size), to);
}

// Each procedure first records its call with copies of its buffers, then writes the current answer
// and returns answer.result.
DeviceLibrary fakeLibrary() {
  DeviceLibrary lib;
  lib.ISO15693_Inventory = [](uint8_t *count, uint8_t *records) {
    // The count is a one-byte buffer; the records buffer is handed over at kRecordsSize.
    calls.push_back({"ISO15693_Inventory", {}, {handed(count, 1), handed(records, kRecordsSize)}});
    *count = answer.count;
    fillOut(records, kRecordsSize, answer.first);
    return answer.result;
  };
  lib.ISO15693_Read = [](int32_t flags, int32_t first, int32_t blocks, uint8_t *spare,
                         uint8_t *data) {
    calls.push_back({"ISO15693_Read",
                     {flags, first, blocks},
                     {handed(spare, kSpareSize), handed(data, kReadDataSize)}});
    // The spare buffer never gets answer bytes, only kFill.
    fillOut(spare, kSpareSize, {});
    fillOut(data, kReadDataSize, answer.first);
    return answer.result;
  };
  lib.ISO15693_Write = [](int32_t flags, int32_t first, int32_t blocks, uint8_t *spare,
                          uint8_t *data) {
    calls.push_back({"ISO15693_Write",
                     {flags, first, blocks},
                     {handed(spare, kSpareSize), handed(data, kWriteDataSize)}});
    // The data buffer carries bytes in, unlike the read's, so only answer.first is put over its
    // start.
    fillOut(spare, kSpareSize, {});
    putIn(data, kWriteDataSize, answer.first);
    return answer.result;
  };
  lib.UL_Request = [](uint8_t mode, uint8_t *buffer) {
    calls.push_back({"UL_Request", {mode}, {handed(buffer, kAnswerSize)}});
    fillOut(buffer, kAnswerSize, answer.first);
    return answer.result;
  };
  lib.UL_HLRead = [](uint8_t mode, uint8_t page, uint8_t *serial, uint8_t *data) {
    calls.push_back(
        {"UL_HLRead", {mode, page}, {handed(serial, kSerialSize), handed(data, kPageDataSize)}});
    fillOut(serial, kSerialSize, answer.first);
    fillOut(data, kPageDataSize, answer.second);
    return answer.result;
  };
  lib.UL_HLWrite = [](uint8_t mode, uint8_t pages, uint8_t page, uint8_t *serial, uint8_t *data) {
    calls.push_back({"UL_HLWrite",
                     {mode, pages, page},
                     {handed(serial, kSerialSize), handed(data, kPageDataSize)}});
    // Only the serial is written back and the data buffer is left as handed in, so a failure's
    // status comes from serial byte 0.
    fillOut(serial, kSerialSize, answer.first);
    return answer.result;
  };
  lib.MF_Halt = [] {
    // Halt takes no buffers; its failure line depends on the result code alone.
    calls.push_back({"MF_Halt", {}, {}});
    return answer.result;
  };
  lib.TypeB_Request = [](uint8_t *buffer) {
    calls.push_back({"TypeB_Request", {}, {handed(buffer, kAnswerSize)}});
    fillOut(buffer, kAnswerSize, answer.first);
    return answer.result;
  };
  lib.TYPEB_SFZSNR = [](uint8_t request, uint8_t value, uint8_t *count, uint8_t *number) {
    calls.push_back({"TYPEB_SFZSNR",
                     {request, value},
                     {handed(count, kSfzCountSize), handed(number, kSfzNumberSize)}});
    // The count buffer's byte 0 picks the one-card or more-cards line; the number buffer gets
    // answer.second.
    fillOut(count, kSfzCountSize, answer.first);
    fillOut(number, kSfzNumberSize, answer.second);
    return answer.result;
  };
  lib.ReadUserInfo = [](uint8_t address, uint8_t length, uint8_t *data) {
    calls.push_back({"ReadUserInfo", {address, length}, {handed(data, kUserInfoDataSize)}});
    fillOut(data, kUserInfoDataSize, answer.first);
    return answer.result;
  };
  lib.WriteUserInfo = [](uint8_t address, uint8_t length, uint8_t *data) {
    calls.push_back({"WriteUserInfo", {address, length}, {handed(data, kUserInfoDataSize)}});
    putIn(data, kUserInfoDataSize, answer.first);
    return answer.result;
  };
  return lib;
}

class FakeBoxes : public MessageBoxes {
 public:
  // Records each message box text in order instead of showing it; the refusal test expects exactly
  // one entry for each refused case.
  void showMessage(std::string_view text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

// Bytes 0, 1, 2, ... of a given count.
Bytes counting(std::size_t count, uint8_t from = 0) {
  Bytes bytes(count);
  // The value wraps past 0xFF: counting(255, 0x40) runs 40 to FF, then 00 to 3E.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(from + i);
  return bytes;
}

// n inventory records: record i holds 0x00, 0xD0 + i, then the UID i+1, i+2, ... i+8.
Bytes records(std::size_t n) {
  // Each record is ten bytes, so records(25) is 250 bytes and records(11) is 110, whose 220 hex
  // digits the eleventh-card test counts.
  Bytes bytes;
  for (std::size_t i = 0; i < n; ++i) {
    bytes.push_back(0x00);
    bytes.push_back(static_cast<uint8_t>(0xD0 + i));
    // UID bytes are stored ascending; cardLine lists them reversed.
    for (uint8_t b = 1; b <= 8; ++b) bytes.push_back(static_cast<uint8_t>(i + b));
  }
  return bytes;
}

std::string hexOf(const Bytes &bytes) {
  // Upper-case digits with no separators: {0x0B} gives "0B".
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

std::string listOf(const Bytes &bytes) {
  std::string text;
  const std::string hex = hexOf(bytes);
  // Each byte becomes two digits and a space, trailing space included: {0x04, 0xA1} gives "04 A1
  // ".
  for (std::size_t i = 0; i < hex.size(); i += 2) text += hex.substr(i, 2) + " ";
  return text;
}

std::vector<PaneLine> plain(std::vector<std::string> texts) {
  std::vector<PaneLine> lines;
  for (auto &t : texts) lines.push_back({std::move(t), kPlain});
  return lines;
}

std::vector<PaneLine> lit(std::vector<std::string> texts) {
  std::vector<PaneLine> lines;
  for (auto &t : texts) {
    // An empty text stays kPlain, so a lit block's closing empty line is plain.
    const TextColour colour = t.empty() ? kPlain : kLit;
    lines.push_back({std::move(t), colour});
  }
  return lines;
}

// The card line of inventory record i (from 0) of records().
std::string cardLine(std::size_t i) {
  Bytes uid;
  // b counts down from 8 and the loop ends at 0. For i = 0 the line ends "08 07 06 05 04 03 02 01
  // ".
  for (uint8_t b = 8; b >= 1; --b) uid.push_back(static_cast<uint8_t>(i + b));
  // The expected text keeps "th" even for card 1 and two spaces before the full-width colon.
  return "The " + std::to_string(i + 1) + "th card snr is  ：" + listOf(uid);
}

class CardCommandsTest : public testing::Test {
 protected:
  // TEST_F runs SetUp once per test. The table loops call it again for each row and clear
  // pane.lines themselves, because SetUp leaves the pane alone.
  void SetUp() override {
    answer = {};
    calls.clear();
    // ReasonText starts each case holding another message, so no expected reason line can match by
    // text left from an earlier command.
    ReasonText = "an earlier message";
  }

  // Runs a command; the conversion error's message when it raised one.
  std::optional<std::string> run(const std::function<void(CardCommands &)> &command) {
    // Only ConvertError is caught and turned into its message; a command that returns normally
    // gives nullopt.
    try {
      command(commands);
    } catch (const ConvertError &error) {
      return error.message();
    }
    return std::nullopt;
  }

  const FakeCall &onlyCall() {
    // Expects exactly one call. With none, it returns a static empty call, so the checks that
    // follow fail instead of reading an empty vector; with several, it returns the first.
    EXPECT_EQ(calls.size(), 1u);
    static const FakeCall none{};
    return calls.empty() ? none : calls.front();
  }

  // Every buffer the last call was handed was zero-filled over the library's size, apart from
  // the data handed in.
  static void expectZeroFrom(const Bytes &buffer, std::size_t from) {
    // from must not pass the buffer's size; from 0 checks the whole buffer.
    EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<long>(from), buffer.end(),
                            [](uint8_t b) { return b == 0; }));
  }

  // Members are built in declaration order, so lib, pane and boxes exist before commands takes
  // them.
  DeviceLibrary lib = fakeLibrary();
  RecordingPane pane;
  FakeBoxes boxes;
  CardCommands commands{lib, pane, boxes, [] { return kStamp; }};
};

TEST_F(CardCommandsTest, InventoryListsTheCardsTheRecordBufferHolds) {
  const struct {
    uint8_t count;
    std::size_t listed;
  } cases[] = {{0, 0}, {1, 1}, {11, 11}, {25, 25}, {26, 25}, {255, 25}};
  for (const auto &c : cases) {
    SCOPED_TRACE(int(c.count));
    SetUp();
    pane.lines.clear();
    answer.count = c.count;
    // answer.first always holds 25 records, while the data line shows only the listed ones, e.g.
    // the first 10 bytes for count 1.
    answer.first = records(25);
    commands.inventory();
    const FakeCall &call = onlyCall();
    ASSERT_EQ(call.buffers.size(), 2u);
    // Both the count byte and the records buffer must arrive zero-filled.
    expectZeroFrom(call.buffers[0], 0);
    expectZeroFrom(call.buffers[1], 0);

    // Expected lines: success, the count in hex, the listed records' bytes, one line per card,
    // then an empty line that stays plain.
    std::vector<std::string> texts{"success..", "the card number is : " + hexOf({c.count}),
                                   "the receive card datas is :" + hexOf(records(c.listed))};
    for (std::size_t i = 0; i < c.listed; ++i) texts.push_back(cardLine(i));
    texts.push_back("");
    EXPECT_EQ(pane.lines, lit(texts));
    EXPECT_EQ(pane.colour, kPlain);
  }
}

TEST_F(CardCommandsTest, InventoryEleventhCardAndReversedUid) {
  // Eleven records give count 0B and a data line of 110 bytes, which is 220 digits.
  answer.count = 11;
  answer.first = records(11);
  answer.first[2] = 0x01;
  for (uint8_t b = 0; b < 8; ++b) answer.first[2 + b] = static_cast<uint8_t>(b + 1);
  commands.inventory();
  // 15 lines: success, count, data, eleven cards and the closing empty line.
  ASSERT_EQ(pane.lines.size(), 15u);
  EXPECT_EQ(pane.lines[1].text, "the card number is : 0B");
  EXPECT_EQ(pane.lines[2].text.size(), std::string("the receive card datas is :").size() + 220);
  EXPECT_EQ(pane.lines[3].text, "The 1th card snr is  ：08 07 06 05 04 03 02 01 ");
  EXPECT_TRUE(pane.lines[13].text.starts_with("The 11th card snr is  ：")) << pane.lines[13].text;
}

TEST_F(CardCommandsTest, Cdate) {
  // Pairs are taken from the end and listed in reverse, and an odd leading character is dropped:
  // "ABCDE" gives "DE BC " and "A" gives nothing. Any character counts, blanks and dashes
  // included.
  EXPECT_EQ(cdate("0123456789ABCDEF"), "EF CD AB 89 67 45 23 01 ");
  EXPECT_EQ(cdate("ABCDE"), "DE BC ");
  EXPECT_EQ(cdate("A"), "");
  EXPECT_EQ(cdate(""), "");
  EXPECT_EQ(cdate("a b-"), "b- a  ");
}

// The buffer in which a write hands its data to the library.
std::optional<std::size_t> dataInBuffer(std::string_view procedure) {
  // Index of the buffer a write hands its data in; nullopt for every other procedure. In the
  // zero-fill check nullopt differs from every index, so all buffers of a non-write are checked.
  if (procedure == "WriteUserInfo") return 0;
  if (procedure == "ISO15693_Write" || procedure == "UL_HLWrite") return 1;
  return std::nullopt;
}

// A command with its fields, what it passes to its procedure and what it writes on success.
struct SuccessCase {
  const char *name;
  std::function<void(CardCommands &)> command;
  FakeAnswer answer;
  const char *procedure;
  std::vector<int32_t> arguments;
  std::vector<PaneLine> lines;
};

TEST_F(CardCommandsTest, SuccessLinesAndArgumentsOfEveryCommand) {
  // Bytes 40 to 3E. A read of n blocks expects 4 * n bytes starting at index 1, e.g. 20 for 5
  // blocks and 252 for 63, because byte 0 is where a failure's status sits.
  const Bytes data = counting(255, 0x40);
  // Eight serial bytes; the request and Ultralight lines expect only the first seven.
  const Bytes serial = {0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x99};
  // Twenty page bytes; an Ultralight read expects the first 16.
  const Bytes pageData = counting(20, 0x60);
  // A user information read of length 0xA0 expects its first 160 bytes.
  const Bytes info = counting(255, 1);
  // Field bases as the cases show them: 15693 flags are hex ("FF" is 0xFF), and first block and
  // count are decimal ("63" is 63). The Ultralight page is decimal ("15" is 15). User information
  // address and length are hex kept to one byte ("1A0" is 0xA0, "100" is 0).
  const std::vector<SuccessCase> cases = {
      {"15693 read, start fields",
       [](CardCommands &c) { c.read15693("02", "01", "05"); },
       {0, 0, data, {}},
       "ISO15693_Read",
       {0x02, 1, 5},
       plain({"success", "the card datas is : " +
                             listOf(Bytes(data.begin() + 1, data.begin() + 21)) + "\r\n"})},
      {"15693 read of 0 blocks",
       [](CardCommands &c) { c.read15693("02", "01", "0"); },
       {0, 0, data, {}},
       "ISO15693_Read",
       {0x02, 1, 0},
       plain({"success", "the card datas is : \r\n"})},
      {"15693 read of 63 blocks",
       [](CardCommands &c) { c.read15693("FF", "0", "63"); },
       {0, 0, data, {}},
       "ISO15693_Read",
       {0xFF, 0, 63},
       plain({"success", "the card datas is : " +
                             listOf(Bytes(data.begin() + 1, data.begin() + 253)) + "\r\n"})},
      {"15693 write, start fields",
       [](CardCommands &c) { c.write15693("42", "05", "01", "11 11 11 11"); },
       {},
       "ISO15693_Write",
       {0x42, 5, 1},
       plain({"success\r\n"})},
      {"Ultralight request, Idle",
       [](CardCommands &c) { c.ulRequest(false); },
       {0, 0, serial, {}},
       "UL_Request",
       {0},
       plain({"success", "the card snr is.. 04 A1 B2 C3 D4 E5 F6 \r\n"})},
      {"Ultralight request, All",
       [](CardCommands &c) { c.ulRequest(true); },
       {},
       "UL_Request",
       {1},
       plain({"success", "the card snr is.. EE EE EE EE EE EE EE \r\n"})},
      {"halt", [](CardCommands &c) { c.halt(); }, {}, "MF_Halt", {}, plain({"success\r\n"})},
      {"Ultralight read of page 08",
       [](CardCommands &c) { c.ulRead(false, "08"); },
       {0, 0, serial, pageData},
       "UL_HLRead",
       {0, 8},
       plain({"success", "the card snr is.. 04 A1 B2 C3 D4 E5 F6 ",
              "the card data is.. " + listOf(Bytes(pageData.begin(), pageData.begin() + 16)) +
                  "\r\n"})},
      {"Ultralight read of page 15, All",
       [](CardCommands &c) { c.ulRead(true, "15"); },
       {0, 0, serial, pageData},
       "UL_HLRead",
       {1, 15},
       plain({"success", "the card snr is.. 04 A1 B2 C3 D4 E5 F6 ",
              "the card data is.. " + listOf(Bytes(pageData.begin(), pageData.begin() + 16)) +
                  "\r\n"})},
      {"Ultralight write, start fields",
       [](CardCommands &c) { c.ulWrite(false, "03", "04", "11 11 11 11 22 22 22 22 33 33 33 33"); },
       {0, 0, serial, {}},
       "UL_HLWrite",
       {0, 3, 4},
       plain({"success", "the card snr is.. 04 A1 B2 C3 D4 E5 F6 \r\n"})},
      {"type B request",
       [](CardCommands &c) { c.typeBRequest(); },
       {0, 0, counting(10, 0x30), {}},
       "TypeB_Request",
       {},
       plain({"success", "31 32 33 34 35 36 37 38 \r\n"})},
      {"SFZ UID, one card",
       [](CardCommands &c) { c.sfzUid(); },
       {0, 0, {0x00}, counting(9, 1)},
       "TYPEB_SFZSNR",
       {0x26, 0},
       {{"success.." + kStamp, kLit},
        {"It is only one card...", kLit},
        {"the receive card number is :01 02 03 04 05 06 07 08 ", kLit},
        {"", kLit}}},
      {"SFZ UID, more cards",
       [](CardCommands &c) { c.sfzUid(); },
       {0, 0, {0x01}, counting(9, 1)},
       "TYPEB_SFZSNR",
       {0x26, 0},
       {{"success.." + kStamp, kLit},
        {"It is more than one card...", kLit},
        {"the receive card number is :01 02 03 04 05 06 07 08 ", kLit},
        {"", kLit}}},
      {"user information read, start fields",
       [](CardCommands &c) { c.readUserInfo("00", "A0"); },
       {0, 0, info, {}},
       "ReadUserInfo",
       {0, 0xA0},
       lit({"success.." + kStamp, "the receive card number is :" +
                                      listOf(Bytes(info.begin(), info.begin() + 160)) + "\r\n"})},
      {"user information read, length 1A0",
       [](CardCommands &c) { c.readUserInfo("1", "1A0"); },
       {0, 0, info, {}},
       "ReadUserInfo",
       {1, 0xA0},
       lit({"success.." + kStamp, "the receive card number is :" +
                                      listOf(Bytes(info.begin(), info.begin() + 160)) + "\r\n"})},
      {"user information read, lengths 0 and 100",
       [](CardCommands &c) { c.readUserInfo("FF", "100"); },
       {0, 0, info, {}},
       "ReadUserInfo",
       {0xFF, 0},
       lit({"success.." + kStamp, "the receive card number is :\r\n"})},
      {"user information write, length 0",
       [](CardCommands &c) { c.writeUserInfo("00", "0", "F"); },
       {},
       "WriteUserInfo",
       {0, 0},
       lit({"success..\r\n"})},
  };
  for (const SuccessCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    pane.lines.clear();
    answer = c.answer;
    // A successful command raises no conversion error.
    EXPECT_EQ(run(c.command), std::nullopt);
    const FakeCall &call = onlyCall();
    EXPECT_EQ(call.procedure, c.procedure);
    EXPECT_EQ(call.arguments, c.arguments);
    // Every buffer came zero-filled, apart from the data a write hands in.
    for (std::size_t b = 0; b < call.buffers.size(); ++b)
      if (dataInBuffer(call.procedure) != b) expectZeroFrom(call.buffers[b], 0);
    EXPECT_EQ(pane.lines, c.lines);
    EXPECT_EQ(pane.colour, kPlain);
    // Success never shows a message box.
    EXPECT_TRUE(boxes.shown.empty());
  }
}

// The data a write hands in: the bytes at the start of its data buffer, zeros behind them.
struct WriteCase {
  const char *name;
  std::function<void(CardCommands &)> command;
  std::vector<int32_t> arguments;
  Bytes data;
};

TEST_F(CardCommandsTest, WritesHandInTheirBytesWithZerosBehind) {
  // Twelve bytes: the three pages of the start fields.
  const Bytes twelve = {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x33, 0x33};
  const std::string startData = "11 11 11 11 22 22 22 22 33 33 33 33";
  std::string memo;
  // 160 bytes of i * 3 kept to one byte, written "00 03 06 ..." with blanks, used as the user
  // information memo.
  for (int i = 0; i < 160; ++i) memo += listOf({static_cast<uint8_t>(i * 3)});
  Bytes memoBytes;
  for (int i = 0; i < 160; ++i) memoBytes.push_back(static_cast<uint8_t>(i * 3));
  std::string pages64;
  // 256 bytes from FF down to 00 as 512 digits without blanks: 64 blocks or pages of four bytes.
  for (int i = 0; i < 256; ++i) pages64 += hexOf({static_cast<uint8_t>(255 - i)});
  Bytes pages64Bytes;
  for (int i = 0; i < 256; ++i) pages64Bytes.push_back(static_cast<uint8_t>(255 - i));
  // Digits are taken in pairs, upper or lower case, and anything else is skipped: "11-22:33 44"
  // hands in 11 22 33 44. A trailing odd digit is ignored. Ultralight counts are hex: "10" is 16
  // pages and "40" is 64, and "100" is passed as 0.
  const std::vector<WriteCase> cases = {
      {"15693, separators dropped",
       [](CardCommands &c) { c.write15693("42", "05", "1", "11-22:33 44"); },
       {0x42, 5, 1},
       {0x11, 0x22, 0x33, 0x44}},
      {"15693, count 0 and no digits",
       [](CardCommands &c) { c.write15693("42", "05", "0", "xyz: -"); },
       {0x42, 5, 0},
       {}},
      {"15693, 64 blocks",
       [&](CardCommands &c) { c.write15693("42", "0", "64", pages64); },
       {0x42, 0, 64},
       pages64Bytes},
      {"Ultralight, start fields",
       [&](CardCommands &c) { c.ulWrite(false, "03", "04", startData); },
       {0, 3, 4},
       twelve},
      {"Ultralight, no blanks, lower case, an extra digit",
       [](CardCommands &c) { c.ulWrite(true, "3", "00", "111111112222222233333333f"); },
       {1, 3, 0},
       twelve},
      {"Ultralight, commas in place of the blanks",
       [](CardCommands &c) { c.ulWrite(false, "03", "04", "11,11,11,11,22,22,22,22,33,33,33,33"); },
       {0, 3, 4},
       twelve},
      {"Ultralight, count 10 is sixteen pages",
       [&](CardCommands &c) { c.ulWrite(false, "10", "15", pages64.substr(0, 128)); },
       {0, 16, 15},
       Bytes(pages64Bytes.begin(), pages64Bytes.begin() + 64)},
      {"Ultralight, count 0",
       [](CardCommands &c) { c.ulWrite(false, "0", "04", ""); },
       {0, 0, 4},
       {}},
      {"Ultralight, count 100 is 0",
       [](CardCommands &c) { c.ulWrite(false, "100", "04", ""); },
       {0, 0, 4},
       {}},
      {"Ultralight, count 40 fills the buffer",
       [&](CardCommands &c) { c.ulWrite(false, "40", "04", pages64); },
       {0, 64, 4},
       pages64Bytes},
      {"user information, start fields",
       [&](CardCommands &c) { c.writeUserInfo("00", "A0", memo); },
       {0, 0xA0},
       memoBytes},
      {"user information, 321 digits",
       [&](CardCommands &c) { c.writeUserInfo("7", "A0", hexOf(memoBytes) + "E"); },
       {7, 0xA0},
       memoBytes},
      {"user information, other characters between the digits",
       [&](CardCommands &c) { c.writeUserInfo("00", "A0", "\r\n,;:-_.zZ" + memo + "\t#"); },
       {0, 0xA0},
       memoBytes},
      {"user information, length 1A0",
       [&](CardCommands &c) { c.writeUserInfo("107", "1A0", hexOf(memoBytes)); },
       {7, 0xA0},
       memoBytes},
  };
  for (const WriteCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    EXPECT_EQ(run(c.command), std::nullopt);
    const FakeCall &call = onlyCall();
    EXPECT_EQ(call.arguments, c.arguments);
    ASSERT_FALSE(call.buffers.empty());
    // The data buffer is the last one for each write procedure here: index 0 for WriteUserInfo and
    // 1 for the others.
    const Bytes &in = call.buffers.back();
    // The leading bytes must equal the expected data and everything behind them must be zero, so
    // the command's zero fill covers what its data does not.
    EXPECT_EQ(Bytes(in.begin(), in.begin() + static_cast<long>(c.data.size())), c.data);
    expectZeroFrom(in, c.data.size());
    // Buffers before the data buffer must arrive all zero.
    for (std::size_t b = 0; b + 1 < call.buffers.size(); ++b) expectZeroFrom(call.buffers[b], 0);
    EXPECT_TRUE(boxes.shown.empty());
  }
}

// A command that ends before the call: with a message box, or with the conversion error.
struct RefusedCase {
  const char *name;
  std::function<void(CardCommands &)> command;
  std::optional<std::string_view> box;
  std::optional<std::string> error;
};

TEST_F(CardCommandsTest, RefusalsAndConversionErrorsMakeNoCallAndLogNothing) {
  const std::string twelve = "11 11 11 11 22 22 22 22 33 33 33 33";
  // 65 blocks or pages of four bytes as 520 digits, one more than the 64 that the write cases show
  // as accepted.
  const std::string pages65(65 * 8, 'A');
  // 64 blocks as 512 digits, the most a 15693 write takes.
  const std::string blocks64(64 * 8, 'A');
  // Fields are converted in a fixed order, and the first bad one ends the command: a read reports
  // the count "5y" before the flags "x", and a write reports the start "5." before the flags "zz".
  // Hex fields are quoted with "$" in front, decimal ones bare. Read counts outside 0 to 63 are
  // refused, even the most negative one. Ultralight counts "41" and "1FF" are refused, while "100"
  // passed as 0 above.
  const std::vector<RefusedCase> cases = {
      // ISO 15693 read: numberr, startr, flagr in this order, then the count.
      {"read, 64 blocks",
       [](CardCommands &c) { c.read15693("02", "01", "64"); },
       kTooManyReadBlocksText,
       {}},
      {"read, -1 blocks",
       [](CardCommands &c) { c.read15693("02", "01", "-1"); },
       kTooManyReadBlocksText,
       {}},
      {"read, the most negative count",
       [](CardCommands &c) { c.read15693("02", "01", "-2147483648"); },
       kTooManyReadBlocksText,
       {}},
      {"read, count and flags wrong",
       [](CardCommands &c) { c.read15693("x", "01", "5y"); },
       {},
       "'5y' is not a valid integer value"},
      {"read, start wrong",
       [](CardCommands &c) { c.read15693("x", "", "5"); },
       {},
       "'' is not a valid integer value"},
      {"read, flags wrong",
       [](CardCommands &c) { c.read15693("0x2", "1", "5"); },
       {},
       "'$0x2' is not a valid integer value"},
      // ISO 15693 write.
      {"write, seven digits",
       [](CardCommands &c) { c.write15693("42", "05", "1", "1111111"); },
       kDataLengthText,
       {}},
      {"write, negative count",
       [](CardCommands &c) { c.write15693("42", "05", "-1", ""); },
       kDataLengthText,
       {}},
      {"write, count wrong before the length",
       [](CardCommands &c) { c.write15693("42", "05", "one", "1"); },
       {},
       "'one' is not a valid integer value"},
      {"write, 65 blocks",
       [&](CardCommands &c) { c.write15693("42", "0", "65", pages65); },
       kTooManyWriteBlocksText,
       {}},
      {"write, 64 blocks of wrong data",
       [&](CardCommands &c) { c.write15693("42", "0", "64", blocks64 + "AA"); },
       kDataLengthText,
       {}},
      {"write, start wrong after the data",
       [](CardCommands &c) { c.write15693("zz", "5.", "1", "11111111"); },
       {},
       "'5.' is not a valid integer value"},
      {"write, flags wrong",
       [](CardCommands &c) { c.write15693("zz", "5", "1", "11111111"); },
       {},
       "'$zz' is not a valid integer value"},
      // Ultralight write.
      {"Ultralight, count 04 with twelve bytes",
       [&](CardCommands &c) { c.ulWrite(false, "04", "04", twelve); },
       {},
       "'$' is not a valid integer value"},
      {"Ultralight, count 41",
       [&](CardCommands &c) { c.ulWrite(false, "41", "04", pages65); },
       kTooManyPagesText,
       {}},
      {"Ultralight, count 1FF",
       [&](CardCommands &c) { c.ulWrite(false, "1FF", "04", twelve); },
       kTooManyPagesText,
       {}},
      {"Ultralight, empty count",
       [&](CardCommands &c) { c.ulWrite(false, "", "04", twelve); },
       {},
       "'$' is not a valid integer value"},
      {"Ultralight, count x3",
       [&](CardCommands &c) { c.ulWrite(false, "x3", "04", twelve); },
       {},
       "'$x3' is not a valid integer value"},
      {"Ultralight, nine significant digits",
       [&](CardCommands &c) { c.ulWrite(false, "000100000000", "04", twelve); },
       {},
       "'$000100000000' is not a valid integer value"},
      // User information.
      {"read, empty length",
       [](CardCommands &c) { c.readUserInfo("00", ""); },
       {},
       "'$' is not a valid integer value"},
      {"read, address wrong first",
       [](CardCommands &c) { c.readUserInfo("0 ", "x"); },
       {},
       "'$0 ' is not a valid integer value"},
      {"write, address wrong before the memo",
       [](CardCommands &c) { c.writeUserInfo("G", "A0", ""); },
       {},
       "'$G' is not a valid integer value"},
      {"write, length wrong before the memo",
       [](CardCommands &c) { c.writeUserInfo("0", "-1", ""); },
       {},
       "'$-1' is not a valid integer value"},
      {"write, length 0 with two digits",
       [](CardCommands &c) { c.writeUserInfo("0", "100", "12"); },
       kDataLengthText,
       {}},
      {"write, memo shorter than the length",
       [](CardCommands &c) { c.writeUserInfo("0", "A0", "00 11"); },
       kDataLengthText,
       {}},
  };
  for (const RefusedCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    boxes.shown.clear();
    // The error must match exactly; it is nullopt when a box is expected instead.
    EXPECT_EQ(run(c.command), c.error);
    // A refused command calls no procedure and writes no pane line.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(pane.lines.empty());
    if (c.box) {
      // Exactly one box, holding the expected text.
      EXPECT_EQ(boxes.shown, std::vector<std::string>{std::string(*c.box)});
    } else {
      EXPECT_TRUE(boxes.shown.empty());
    }
  }
}

// Where each command takes its library status byte from after result code 1.
struct StatusCase {
  const char *name;
  std::function<void(CardCommands &)> command;
  FakeAnswer answer;
  std::vector<PaneLine> lines;
};

TEST_F(CardCommandsTest, FailureLinesReadTheStatusByteFromItsPlace) {
  // Result 1 with status byte 0x83 is expected to give "The card is not exist....", whichever
  // buffer the command takes its status from.
  const auto plainFailure = plain({"false", "Command false.....", "The card is not exist....\r\n"});
  // Stamped failure lines: "false" with kStamp, still in plain colour.
  const auto litFailure = plain({"false" + kStamp, "The card is not exist....\r\n"});
  const Bytes status = {0x83};
  // Status places: the inventory's count byte; byte 0 of the 15693 read data; the write's data
  // byte 0, including its own first byte 83 when the library leaves it; Ultralight read's page
  // data byte 0 while the serial holds 10; Ultralight write's serial byte 0; and SFZ's count byte
  // 0. Result 2 on halt gives the checksum line, and result 4 gives the time-out reason, stamped
  // only for SFZ.
  const std::vector<StatusCase> cases = {
      {"inventory: the count byte",
       [](CardCommands &c) { c.inventory(); },
       {1, 0x83, {}, {}},
       litFailure},
      {"15693 read: data byte 0",
       [](CardCommands &c) { c.read15693("2", "1", "5"); },
       {1, 0, status, {}},
       plainFailure},
      {"15693 write: data byte 0 after the call",
       [](CardCommands &c) { c.write15693("42", "5", "1", "11111111"); },
       {1, 0, status, {}},
       plainFailure},
      {"15693 write: the first data byte when the library leaves it",
       [](CardCommands &c) { c.write15693("42", "5", "1", "83111111"); },
       {1, 0, {}, {}},
       plainFailure},
      {"Ultralight request: byte 0",
       [](CardCommands &c) { c.ulRequest(false); },
       {1, 0, status, {}},
       plainFailure},
      {"Ultralight read: data byte 0",
       [](CardCommands &c) { c.ulRead(false, "00"); },
       {1, 0, {0x10}, status},
       plainFailure},
      {"Ultralight write: serial byte 0",
       [](CardCommands &c) { c.ulWrite(false, "1", "4", "11111111"); },
       {1, 0, status, {}},
       plainFailure},
      {"halt: none",
       [](CardCommands &c) { c.halt(); },
       {2, 0, status, {}},
       plain({"false", "checksum error.....", "\r\n"})},
      {"type B request: byte 0",
       [](CardCommands &c) { c.typeBRequest(); },
       {1, 0, status, {}},
       plainFailure},
      {"SFZ UID: count byte 0",
       [](CardCommands &c) { c.sfzUid(); },
       {1, 0, status, {0x10}},
       litFailure},
      {"SFZ UID: result 4",
       [](CardCommands &c) { c.sfzUid(); },
       {4, 0, status, {}},
       plain({"false,the reason is :time out reply....." + kStamp + "\r\n"})},
      {"user information read: data byte 0",
       [](CardCommands &c) { c.readUserInfo("0", "A0"); },
       {1, 0, status, {}},
       litFailure},
      {"user information write: data byte 0, no stamps",
       [](CardCommands &c) { c.writeUserInfo("0", "1", "00"); },
       {1, 0, status, {}},
       plain({"false", "The card is not exist....\r\n"})},
      {"user information write: result 4",
       [](CardCommands &c) { c.writeUserInfo("0", "1", "00"); },
       {4, 0, status, {}},
       plain({"false,the reason is :time out reply.....\r\n"})},
  };
  for (const StatusCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    pane.lines.clear();
    answer = c.answer;
    // A failure raises no conversion error and makes exactly one call.
    EXPECT_EQ(run(c.command), std::nullopt);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(pane.lines, c.lines);
    EXPECT_EQ(pane.colour, kPlain);
  }
}

}  // namespace
}  // namespace rfid
