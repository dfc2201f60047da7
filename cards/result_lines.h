// The two result schemes that every card test command ends with: its first success line, or
// its failure lines with the reason texts of the result code and the library status byte.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cards/device_library.h"
#include "core/host.h"

namespace rfid {

// The card test commands, one for each device-library procedure.
enum class CardCommand {
  ULRequest,      // Button55Click, UL_Request
  Halt,           // Button17Click, MF_Halt
  ULRead,         // Button18Click, UL_HLRead
  ULWrite,        // Button54Click, UL_HLWrite
  Read15693,      // Button38Click, ISO15693_Read
  Write15693,     // Button39Click, ISO15693_Write
  TypeBRequest,   // Button31Click, TypeB_Request
  Inventory,      // Button6Click, ISO15693_Inventory
  SfzUid,         // Button7Click, TYPEB_SFZSNR
  ReadUserInfo,   // Button9Click, ReadUserInfo
  WriteUserInfo,  // Button10Click, WriteUserInfo
};

enum class ResultScheme {
  Plain,        // uncoloured "success"; "false" and both reasons on failure
  Highlighted,  // coloured "success.."; one reason on failure
};

// What follows the first success line's word.
enum class SuccessTail { None, CrLf, TimeStamp };

// How one command reports its result.
struct CardCommandRow {
  CardCommand command;
  std::string_view handler;   // the window's click handler
  DeviceProcedure procedure;  // the device-library procedure it calls
  ResultScheme scheme;
  SuccessTail successTail;
  bool hasStatusByte;  // the procedure leaves a library status byte after a failure
  bool failureStamps;  // the failure lines carry the time stamp
};

// Every command's row, in the order of CardCommand.
std::span<const CardCommandRow> cardCommandRows();
const CardCommandRow &cardCommandRow(CardCommand command);

// Where the time stamps of the result lines come from.
using TimeStampSource = std::function<std::string()>;

// Writes the result lines of card test commands to a log pane.
class ResultLines {
 public:
  // stamp: the time stamp source; the local time now by default.
  explicit ResultLines(LogPane &log, TimeStampSource stamp = {});

  // The command's first success line: plain "success" (with CR LF for Halt and the ISO 15693
  // write), or the coloured "success.." with its time stamp or CR LF as the command has it.
  void success(CardCommand command);

  // The failure lines for a non-zero result code. status: the library status byte read from
  // its place after the call; ignored for a command that has none (Halt).
  void failure(CardCommand command, int32_t result, std::optional<uint8_t> status);

  // The first success line for result code 0, the failure lines otherwise; true on success,
  // when the command goes on with its own lines.
  bool report(CardCommand command, int32_t result, std::optional<uint8_t> status);

 private:
  std::string stamp() const;

  LogPane &log_;
  TimeStampSource stamp_;
};

}  // namespace rfid
