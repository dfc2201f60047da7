// The program image: the bytes of the loaded program file, which the record upload sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rfid {

// Shown in a message box when a program file is too large for the record frame.
inline constexpr std::string_view kImageTooLargeText = "程序文件超过65535字节，无法升级！";

// The image is held as an immutable byte vector behind a shared pointer. A load or an unload
// replaces the pointer and never touches the bytes, so an upload that took a snapshot when it
// started keeps sending exactly those bytes whatever is loaded meanwhile.
class ProgramImage {
 public:
  using Bytes = std::shared_ptr<const std::vector<uint8_t>>;

  // The record frame carries the total size and the offsets in 16 bits.
  static constexpr std::size_t kMaxSize = 0xFFFF;

  enum class LoadResult {
    Loaded,    // the file's bytes are the image (an empty file gives an empty image)
    TooLarge,  // the file has more than kMaxSize bytes: refused, nothing is loaded
    Failed,    // the file could not be opened or read whole: nothing is loaded
  };

  ProgramImage();

  // Reads the whole file as the new image. On TooLarge and Failed the image is empty after.
  LoadResult load(const std::filesystem::path &path);
  // Nothing is loaded any more (a cancelled load).
  void unload();

  // The number of bytes loaded; 0 while nothing is loaded.
  std::size_t size() const { return bytes_->size(); }
  // A snapshot of the image, never null; it stays valid and unchanged after later loads.
  Bytes bytes() const { return bytes_; }
  // The image as a byte list: each byte as two upper-case hex digits and a blank, one line.
  std::string hexDump() const;

 private:
  Bytes bytes_;
};

}  // namespace rfid
