/*
 * Loads a program file whole into a new shared byte vector and swaps it in, after first falling
 * back to one shared empty vector, so every failed load leaves the image empty and its pointer
 * never null.
 */
#include "upgrade/program_image.h"

#include <fstream>
#include <system_error>

#include "core/text.h"

namespace rfid {

namespace {

const ProgramImage::Bytes &emptyImage() {
  static const ProgramImage::Bytes empty = std::make_shared<const std::vector<uint8_t>>();
  return empty;
}

}  // namespace

ProgramImage::ProgramImage() : bytes_(emptyImage()) {}

void ProgramImage::unload() { bytes_ = emptyImage(); }

ProgramImage::LoadResult ProgramImage::load(const std::filesystem::path &path) {
  unload();
  std::error_code error;
  // Only a regular file: a directory cannot be read, and a pipe or device could block the
  // window on opening or never end.
  if (!std::filesystem::is_regular_file(path, error)) return LoadResult::Failed;

  std::ifstream file(path, std::ios::binary);
  if (!file) return LoadResult::Failed;
  // The size comes from seeking to the end, and tellg gives -1 when it cannot tell.
  file.seekg(0, std::ios::end);
  const std::streamoff end = file.tellg();
  if (end < 0) return LoadResult::Failed;
  // A 65,536-byte file gives TooLarge before anything is allocated.
  if (static_cast<std::size_t>(end) > kMaxSize) return LoadResult::TooLarge;
  file.seekg(0, std::ios::beg);

  try {
    auto data = std::make_shared<std::vector<uint8_t>>(static_cast<std::size_t>(end));
    if (!data->empty()) {
      file.read(reinterpret_cast<char *>(data->data()), static_cast<std::streamsize>(end));
      // A short read gives Failed and leaves the empty image that unload set.
      if (file.gcount() != static_cast<std::streamsize>(end)) return LoadResult::Failed;
    }
    bytes_ = std::move(data);
  } catch (const std::bad_alloc &) {
    return LoadResult::Failed;
  }
  return LoadResult::Loaded;
}

std::string ProgramImage::hexDump() const { return byteList(*bytes_); }

}  // namespace rfid
