/*
 * Each command turns its field texts into numbers and bytes, makes one device-library call with
 * zero-filled call buffers, and hands the result code to the result lines. A command logs its data
 * only when report returns true. A failed input check shows a message box and returns before the
 * library is called. Bytes reach the log as hex text, and cdate reverses the pair order of a UID.
 */
#include "cards/card_commands.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "core/convert.h"
#include "core/hex_text.h"
#include "core/text.h"

namespace rfid {

namespace {

constexpr std::size_t kBlockBytes = 4;    // an ISO 15693 block, an Ultralight page
constexpr std::size_t kRecordBytes = 10;  // an inventory record
// A record's bytes 2 to 9 are its UID, so card index 1 reads records[12] to records[19].
constexpr std::size_t kUidFirst = 2;      // the UID's first byte in a record
constexpr std::size_t kUidBytes = 8;
constexpr std::size_t kSerialBytes = 7;   // an Ultralight serial number
constexpr std::size_t kULReadBytes = 16;  // the data of an Ultralight read
constexpr std::size_t kTypeBBytes = 8;    // a type B answer, from its byte 1
constexpr std::size_t kSfzNumberBytes = 8;

// The two-digit pairs of a text of hex digits become bytes, the first pair first. A pair the
// text does not have is the empty text, which does not convert.
void putPairs(std::string_view digits, std::size_t count, uint8_t *to) {
  for (std::size_t k = 0; k < count; ++k) {
    // Pair k starts at character 2k. With "0A1B" and a count of 3 the pairs are "0A", "1B" and the
    // empty view, and an odd length leaves a one-character last pair.
    const std::string_view pair =
        2 * k < digits.size() ? digits.substr(2 * k, 2) : std::string_view();
    to[k] = static_cast<uint8_t>(hexFieldToInt(pair));
  }
}

// Only the bottom eight bits are kept: 300 (0x12C) becomes 44 (0x2C).
uint8_t lowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }
uint8_t modeByte(bool all) { return all ? 1 : 0; }

std::span<const uint8_t> bytes(const uint8_t *from, std::size_t count) { return {from, count}; }

}  // namespace

std::string cdate(std::string_view text) {
  std::string result;
  const std::size_t length = text.size();
  // i counts pairs from the end: for "A1B2C3" the substrings start at 4, 2 and 0, giving "C3 B2 A1
  // " with its trailing blank.
  for (std::size_t i = 1; i <= length / 2; ++i) {
    result += text.substr(length - 2 * i, 2);
    result += ' ';
  }
  return result;
}

CardCommands::CardCommands(DeviceLibrary &library, LogPane &log, MessageBoxes &boxes,
                           TimeStampSource stamp)
    : library_(library), log_(log), boxes_(boxes), results_(log, std::move(stamp)) {}

void CardCommands::inventory() {
  uint8_t count = 0;
  InventoryRecords records;
  const int32_t result = library_.ISO15693_Inventory(&count, records.data());
  // The library's count goes to report with the result code; when report returns false nothing
  // more is logged.
  if (!results_.report(CardCommand::Inventory, result, count)) return;

  // The count line shows what the library reported; the lines after it hold no more cards than
  // the record buffer carries.
  const std::size_t listed = std::min<std::size_t>(count, kMostInventoryRecords);
  log_.addColoured("the card number is : " + hexByte(count));
  std::string raw;
  // The raw line covers only the listed records, 10 bytes each.
  for (std::size_t i = 0; i < listed * kRecordBytes; ++i) raw += hexByte(records[i]);
  log_.addColoured("the receive card datas is :" + raw);
  for (std::size_t card = 0; card < listed; ++card) {
    std::string uid;
    for (std::size_t b = 0; b < kUidBytes; ++b)
      uid += hexByte(records[card * kRecordBytes + kUidFirst + b]);
    // cdate puts the UID's last byte pair first.
    log_.addColoured("The " + std::to_string(card + 1) + "th card snr is  ：" + cdate(uid));
  }
  log_.add("");
}

void CardCommands::read15693(std::string_view flagsText, std::string_view firstText,
                             std::string_view countText) {
  const int32_t count = strToInt(countText);
  const int32_t first = strToInt(firstText);
  const int32_t flags = hexFieldToInt(flagsText);
  // Only counts above the buffer's limit are refused here; a count of zero or below reaches the
  // library and shows no bytes.
  if (count > kMostReadBlocks) {
    boxes_.showMessage(kTooManyReadBlocksText);
    return;
  }
  SpareBuffer spare;
  ReadBlockData data;
  const int32_t result = library_.ISO15693_Read(flags, first, count, spare.data(), data.data());
  // data[0] is passed to report, and the block bytes are logged from data[1] on.
  if (!results_.report(CardCommand::Read15693, result, data[0])) return;
  // A count of 2 shows 8 bytes, data[1] to data[8].
  const std::size_t shown = count > 0 ? static_cast<std::size_t>(count) * kBlockBytes : 0;
  log_.add("the card datas is : " + byteList(bytes(data.data() + 1, shown)) + kCrLf);
}

void CardCommands::write15693(std::string_view flagsText, std::string_view firstText,
                              std::string_view countText, std::string_view dataText) {
  const std::string digits = checkdata(dataText);
  const int32_t count = strToInt(countText);
  // Each block needs 8 digits, so a count of 2 needs 16. This check runs before the limit check,
  // so a count over the limit with data of the wrong length gets the length message.
  if (count < 0 || digits.size() != static_cast<std::size_t>(count) * 2 * kBlockBytes) {
    boxes_.showMessage(kDataLengthText);
    return;
  }
  if (count > kMostWriteBlocks) {
    boxes_.showMessage(kTooManyWriteBlocksText);
    return;
  }
  WriteBlockData data;
  putPairs(digits, static_cast<std::size_t>(count) * kBlockBytes, data.data());
  const int32_t first = strToInt(firstText);
  const int32_t flags = hexFieldToInt(flagsText);
  SpareBuffer spare;
  const int32_t result = library_.ISO15693_Write(flags, first, count, spare.data(), data.data());
  // Its return value is not needed because nothing follows the report.
  results_.report(CardCommand::Write15693, result, data[0]);
}

void CardCommands::ulRequest(bool all) {
  AnswerBuffer answer;
  const int32_t result = library_.UL_Request(modeByte(all), answer.data());
  if (!results_.report(CardCommand::ULRequest, result, answer[0])) return;
  log_.add("the card snr is.. " + byteList(bytes(answer.data(), kSerialBytes)) + kCrLf);
}

// Halt passes no extra value to report.
void CardCommands::halt() { results_.report(CardCommand::Halt, library_.MF_Halt(), std::nullopt); }

void CardCommands::ulRead(bool all, std::string_view pageText) {
  // Only the low byte of the page number is sent.
  const uint8_t page = lowByte(strToInt(pageText));
  SerialBuffer serial;
  PageData data;
  const int32_t result = library_.UL_HLRead(modeByte(all), page, serial.data(), data.data());
  if (!results_.report(CardCommand::ULRead, result, data[0])) return;
  log_.add("the card snr is.. " + byteList(bytes(serial.data(), kSerialBytes)));
  log_.add("the card data is.. " + byteList(bytes(data.data(), kULReadBytes)) + kCrLf);
}

void CardCommands::ulWrite(bool all, std::string_view countText, std::string_view pageText,
                           std::string_view dataText) {
  // The count is cut to its low byte before the limit check, so 300 becomes 44 and passes.
  const uint8_t count = lowByte(hexFieldToInt(countText));
  if (count > kMostUltralightPages) {
    boxes_.showMessage(kTooManyPagesText);
    return;
  }
  const uint8_t page = lowByte(strToInt(pageText));
  PageData data;
  // The data length is not checked against the count here. A text shorter than count times 8
  // digits reaches an empty pair, which does not convert.
  putPairs(checkdata(dataText), std::size_t{count} * kBlockBytes, data.data());
  SerialBuffer serial;
  const int32_t result =
      library_.UL_HLWrite(modeByte(all), count, page, serial.data(), data.data());
  if (!results_.report(CardCommand::ULWrite, result, serial[0])) return;
  log_.add("the card snr is.. " + byteList(bytes(serial.data(), kSerialBytes)) + kCrLf);
}

void CardCommands::typeBRequest() {
  AnswerBuffer answer;
  const int32_t result = library_.TypeB_Request(answer.data());
  if (!results_.report(CardCommand::TypeBRequest, result, answer[0])) return;
  // The type B answer is logged from answer[1], 8 bytes.
  log_.add(byteList(bytes(answer.data() + 1, kTypeBBytes)) + kCrLf);
}

void CardCommands::sfzUid() {
  SfzCount count;
  SfzNumber number;
  const int32_t result = library_.TYPEB_SFZSNR(0x26, 0, count.data(), number.data());
  if (!results_.report(CardCommand::SfzUid, result, count[0])) return;
  // The colour is changed for these lines and set back to the window text colour at the end.
  log_.setColour(TextColour::MenuHighlight);
  // A first count byte of zero logs one card; any other value logs more than one.
  log_.add(hexByte(count[0]) == "00" ? "It is only one card..." : "It is more than one card...");
  log_.add("the receive card number is :" + byteList(bytes(number.data(), kSfzNumberBytes)));
  log_.add("");
  log_.setColour(TextColour::WindowText);
}

void CardCommands::readUserInfo(std::string_view addressText, std::string_view lengthText) {
  const uint8_t address = lowByte(hexFieldToInt(addressText));
  const uint8_t length = lowByte(hexFieldToInt(lengthText));
  UserInfoData data;
  const int32_t result = library_.ReadUserInfo(address, length, data.data());
  if (!results_.report(CardCommand::ReadUserInfo, result, data[0])) return;
  // The logged bytes run from data[0] for the length the caller asked for.
  log_.addColoured("the receive card number is :" + byteList(bytes(data.data(), length)) + kCrLf);
}

void CardCommands::writeUserInfo(std::string_view addressText, std::string_view lengthText,
                                 std::string_view dataText) {
  const uint8_t address = lowByte(hexFieldToInt(addressText));
  const uint8_t length = lowByte(hexFieldToInt(lengthText));
  const std::string digits = checkdata(dataText);
  // Each byte needs two digits, so a length of 4 needs 8 digits.
  if (digits.size() != 2 * std::size_t{length}) {
    boxes_.showMessage(kDataLengthText);
    return;
  }
  UserInfoData data;
  putPairs(digits, length, data.data());
  const int32_t result = library_.WriteUserInfo(address, length, data.data());
  results_.report(CardCommand::WriteUserInfo, result, data[0]);
}

}  // namespace rfid
