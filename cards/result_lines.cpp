/*
 * Writes each card command's result to the log pane, taking the wording from a constant table
 * indexed by CardCommand. report splits on result code 0 into success and failure, and both look
 * up the command's row. failure turns the result code and the status byte into texts through
 * falsereason, via a helper that clears the shared ReasonText first. Time stamps come from the
 * injected source and are read only when a row asks for them.
 */
#include "cards/result_lines.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "cards/reason.h"
#include "core/text.h"

namespace rfid {

namespace {

using enum CardCommand;
using enum ResultScheme;
using enum SuccessTail;
using P = DeviceProcedure;

// Each row must stand at the index of its command, because cardCommandRow indexes by the enum's
// value; the assertion below checks the order, but a command added without a row is caught only at
// run time, by the range check.
constexpr std::array kRows{
    CardCommandRow{ULRequest, "Button55Click", P::UL_Request, Plain, None, true, false},
    CardCommandRow{Halt, "Button17Click", P::MF_Halt, Plain, CrLf, false, false},
    CardCommandRow{ULRead, "Button18Click", P::UL_HLRead, Plain, None, true, false},
    CardCommandRow{ULWrite, "Button54Click", P::UL_HLWrite, Plain, None, true, false},
    CardCommandRow{Read15693, "Button38Click", P::ISO15693_Read, Plain, None, true, false},
    CardCommandRow{Write15693, "Button39Click", P::ISO15693_Write, Plain, CrLf, true, false},
    CardCommandRow{TypeBRequest, "Button31Click", P::TypeB_Request, Plain, None, true, false},
    CardCommandRow{Inventory, "Button6Click", P::ISO15693_Inventory, Highlighted, None, true, true},
    CardCommandRow{SfzUid, "Button7Click", P::TYPEB_SFZSNR, Highlighted, TimeStamp, true, true},
    CardCommandRow{ReadUserInfo, "Button9Click", P::ReadUserInfo, Highlighted, TimeStamp, true,
                   true},
    CardCommandRow{WriteUserInfo, "Button10Click", P::WriteUserInfo, Highlighted, CrLf, true,
                   false},
};

constexpr bool rowsInEnumOrder() {
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (static_cast<std::size_t>(kRows[i].command) != i) return false;
  return true;
}
static_assert(rowsInEnumOrder());

// Clears ReasonText and looks the code up, so the text holds this lookup's message or nothing.
const std::string &reasonFor(std::string_view code) {
  // falsereason leaves ReasonText alone on a miss, so without this clear a result of 6, which has
  // no row, would repeat the previous message.
  ReasonText.clear();
  falsereason(code);
  return ReasonText;
}

}  // namespace

std::span<const CardCommandRow> cardCommandRows() { return kRows; }

const CardCommandRow &cardCommandRow(CardCommand command) {
  const auto i = static_cast<std::size_t>(command);
  if (i >= kRows.size()) throw std::out_of_range("unknown card command");
  return kRows[i];
}

ResultLines::ResultLines(LogPane &log, TimeStampSource stamp)
    : log_(log), stamp_(stamp ? std::move(stamp) : TimeStampSource(timeStampNow)) {}

std::string ResultLines::stamp() const { return stamp_(); }

void ResultLines::success(CardCommand command) {
  const CardCommandRow &row = cardCommandRow(command);
  // Halt gives "success" plus CR LF, while SfzUid gives "success.." plus the time stamp, written
  // coloured.
  std::string line = row.scheme == Plain ? "success" : "success..";
  if (row.successTail == CrLf) line += kCrLf;
  if (row.successTail == TimeStamp) line += stamp();
  if (row.scheme == Plain)
    log_.add(line);
  else
    log_.addColoured(line);
}

void ResultLines::failure(CardCommand command, int32_t result, std::optional<uint8_t> status) {
  const CardCommandRow &row = cardCommandRow(command);
  const std::string statusText = row.hasStatusByte && status ? hexByte(*status) : std::string();
  const std::string resultText = std::to_string(result);
  const std::string tail = row.failureStamps ? stamp() : std::string();

  if (row.scheme == Plain) {
    log_.add("false");
    log_.add(reasonFor(resultText));
    // Without a status byte (Halt) the lookup of the empty text leaves only the line break.
    log_.add(reasonFor(statusText) + kCrLf);
    return;
  }
  if (result == 1) {
    log_.add("false" + tail);
    log_.add(reasonFor(statusText) + kCrLf);
    return;
  }
  // Result 4 from Inventory gives "false,the reason is :time out reply....." followed by the stamp
  // and CR LF; a negative code matches no row and leaves the reason empty.
  log_.add("false,the reason is :" + reasonFor(resultText) + tail + kCrLf);
}

bool ResultLines::report(CardCommand command, int32_t result, std::optional<uint8_t> status) {
  if (result == 0) {
    success(command);
    return true;
  }
  failure(command, result, status);
  return false;
}

}  // namespace rfid
