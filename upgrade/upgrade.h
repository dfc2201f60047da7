// The record upload and the two upgrade sequences: the USB upgrade and RF LOAD.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/host.h"
#include "link/link.h"
#include "link/reader_link.h"
#include "upgrade/program_image.h"

namespace rfid {

// Texts the upgrade writes.
inline constexpr std::string_view kNotLoadedText = "文件尚未载入！";
inline constexpr std::string_view kUpgradeFailedText = "程序升级失败...";
inline constexpr std::string_view kUpgradeDoneText = "程序升级成功...";
inline constexpr std::string_view kEnteringUpgradeText = "程序开始进入升级状态....";
inline constexpr std::string_view kJumpDoneText = "程序跳转成功";
inline constexpr std::string_view kJumpFailedText = "程序跳转失败";
inline constexpr std::string_view kNoDataText = "no data receive..";
inline constexpr std::string_view kPollFailedText = ".";

// Frames and payloads the sequences send.
inline constexpr std::string_view kEnterUpgradeFrame = "AA 00 01 A0 A1 BB";
inline constexpr std::string_view kJumpFrame = "AA 00 01 A1 A0 BB";
inline constexpr std::string_view kUploadAbortedFrame = "AA 00 01 A3 A2 BB";
inline constexpr std::string_view kUploadFinishedFrame = "AA 00 01 A4 A5 BB";
inline constexpr std::string_view kRfOpenPayload = "  B0 50 00 ";
inline constexpr std::string_view kRfPollFrame = "AA 00 01 B1 B0 BB";
inline constexpr std::string_view kRfCloseFrame = "AA 00 01 B4 B5 BB";

// The reply-text markers.
inline constexpr std::string_view kShortWriteMarker = FrameLink::kShortWrite;
inline constexpr std::string_view kJumpSentinel = FrameLink::kJumpSentinel;
inline constexpr std::string_view kUploadDoneMarker = FrameLink::kUploadDone;

// The line logged for every pass of the record upload.
std::string uploadPassLine(int pass, int records);

enum class UploadResult {
  NotLoaded,  // no image: the message box was shown, nothing was sent
  Failed,     // a record fell short or was not accepted: "程序升级失败..."
  Finished,   // every record was accepted: "程序升级成功...", reply text "55aa"
};

// Runs on the GUI thread. Every wait and pump may run other handlers of the window, this
// object's sequences included (a second RF LOAD inside a running one); the sequences keep no
// state of their own between calls, so they nest.
class Upgrader {
 public:
  Upgrader(ReaderLink &link, Waiter &waits, LogPane &log, MessagePump &pump, MessageBoxes &boxes,
           const ProgramImage &image);

  // The record upload: sends the image as it is when the upload starts, in records of at most
  // 128 bytes. Leaves "55aa" in the reply text when it finished.
  UploadResult uploadRecords();

  // The USB upgrade. setButtonEnabled switches the upgrade button (off at the start, on again
  // on every way out, an exception included; it must not throw). countdownText gives the
  // countdown field's text, read at every countdown step; a text that is no integer raises
  // ConvertError out of this call after "5....", with no closing frame.
  void usbUpgrade(const std::function<std::string()> &countdownText,
                  const std::function<void(bool)> &setButtonEnabled);

  // The wireless upgrade: open, at most 15 polls, the upload when the reader got ready, close.
  void rfLoad();

 private:
  ReaderLink &link_;
  Waiter &waits_;
  LogPane &log_;
  MessagePump &pump_;
  MessageBoxes &boxes_;
  const ProgramImage &image_;
};

}  // namespace rfid
