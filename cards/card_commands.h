// The card test commands of the hidden pages and the user-information group: each reads the
// texts of its fields, makes one call into the device library with zero-filled buffers of the
// library's sizes, and writes its outcome to the log pane in its result scheme.
#pragma once

#include <string>
#include <string_view>

#include "cards/device_library.h"
#include "cards/result_lines.h"
#include "core/host.h"

namespace rfid {

// The message box of a data text whose length does not match the count (its last character is
// a blank).
inline constexpr std::string_view kDataLengthText =
    "input error,the data length is not accord,please checkout again.. ";
// The message boxes of counts that the call's buffer cannot carry; the read's also refuses a
// negative count.
inline constexpr std::string_view kTooManyReadBlocksText =
    "input error,the block number is more than 63,please checkout again.. ";
inline constexpr std::string_view kTooManyWriteBlocksText =
    "input error,the block number is more than 64,please checkout again.. ";
inline constexpr std::string_view kTooManyPagesText =
    "input error,the page number is more than 64,please checkout again.. ";

// The most that each buffer carries.
inline constexpr int kMostInventoryRecords = kRecordsSize / 10;  // 25
inline constexpr int kMostReadBlocks = (kReadDataSize - 1) / 4;  // 63
inline constexpr int kMostWriteBlocks = kWriteDataSize / 4;      // 64
inline constexpr int kMostUltralightPages = kPageDataSize / 4;   // 64

// The pairs of a text taken from its end, last pair first, each followed by one blank; with an
// odd length the first character is left out. Characters are paired as they stand.
std::string cdate(std::string_view text);

// The commands. Number fields raise ConvertError (the handler guard shows it) where they do not
// convert; nothing is logged and the library is not called then.
class CardCommands {
 public:
  // stamp: where the time stamps come from; the local time now by default.
  CardCommands(DeviceLibrary &library, LogPane &log, MessageBoxes &boxes,
               TimeStampSource stamp = {});

  // ISO 15693.
  void inventory();
  void read15693(std::string_view flags, std::string_view first, std::string_view count);
  void write15693(std::string_view flags, std::string_view first, std::string_view count,
                  std::string_view data);

  // Ultralight. all: the "All" button of the command's mode pair is checked. page: the text of
  // the page list's selected item.
  void ulRequest(bool all);
  void halt();
  void ulRead(bool all, std::string_view page);
  void ulWrite(bool all, std::string_view count, std::string_view page, std::string_view data);

  // ISO 14443B and the identity card.
  void typeBRequest();
  void sfzUid();

  // The reader's user-information area.
  void readUserInfo(std::string_view address, std::string_view length);
  void writeUserInfo(std::string_view address, std::string_view length, std::string_view data);

 private:
  DeviceLibrary &library_;
  LogPane &log_;
  MessageBoxes &boxes_;
  ResultLines results_;
};

}  // namespace rfid
