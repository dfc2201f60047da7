/*
 * Checks how ProgramImage reads a file into memory. Each load either replaces the held bytes with
 * the whole file or leaves nothing loaded. bytes() hands out a shared snapshot that later loads
 * and unloads do not alter. The files come from TempFile, which removes them when it goes out of
 * scope.
 */
#include "upgrade/program_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fakes.h"

namespace rfid {
namespace {

using fakes::patternBytes;
using fakes::TempFile;
using Result = ProgramImage::LoadResult;

TEST(ProgramImage, NothingIsLoadedAtFirst) {
  const ProgramImage image;
  EXPECT_EQ(image.size(), 0u);
  // Even with nothing loaded, bytes() gives a non-null pointer to an empty vector, so callers can
  // dereference it without a check.
  ASSERT_NE(image.bytes(), nullptr);
  EXPECT_TRUE(image.bytes()->empty());
  EXPECT_EQ(image.hexDump(), "");
}

TEST(ProgramImage, LoadsTheWholeFileAsRawBytes) {
  // 65535 is the largest size accepted, since the record frame carries the total in two bytes;
  // 65536 is refused below.
  for (const std::size_t n : {1u, 300u, 65535u}) {
    const auto bytes = patternBytes(n);
    const TempFile file(bytes);
    ProgramImage image;
    ASSERT_EQ(image.load(file.path()), Result::Loaded) << n;
    EXPECT_EQ(image.size(), n);
    EXPECT_EQ(*image.bytes(), bytes) << n;
  }
}

TEST(ProgramImage, HexDumpIsOneLineOfBytesEachWithABlank) {
  const TempFile file({0x01, 0xA2, 0xFF, 0x0D, 0x0A});
  ProgramImage image;
  ASSERT_EQ(image.load(file.path()), Result::Loaded);
  // Each byte becomes two upper-case hex digits and a blank, the last one included, with no line
  // break even for 0D 0A.
  EXPECT_EQ(image.hexDump(), "01 A2 FF 0D 0A ");
}

TEST(ProgramImage, EmptyFileLoadsAsNothingToSend) {
  ProgramImage image;
  const TempFile good(patternBytes(10));
  ASSERT_EQ(image.load(good.path()), Result::Loaded);
  const TempFile empty({});
  // An empty file still counts as Loaded, but it replaces the earlier ten bytes with none.
  EXPECT_EQ(image.load(empty.path()), Result::Loaded);
  EXPECT_EQ(image.size(), 0u);
  EXPECT_EQ(image.hexDump(), "");
}

TEST(ProgramImage, RefusesFilesTooLargeForTheRecordFrame) {
  for (const std::size_t n : {65536u, 70000u}) {
    ProgramImage image;
    const TempFile good(patternBytes(10));
    ASSERT_EQ(image.load(good.path()), Result::Loaded);
    const TempFile large(patternBytes(n));
    EXPECT_EQ(image.load(large.path()), Result::TooLarge) << n;
    EXPECT_EQ(image.size(), 0u) << "a refused file leaves nothing loaded";
  }
}

TEST(ProgramImage, FailedLoadLeavesNothingLoaded) {
  ProgramImage image;
  const TempFile good(patternBytes(10));
  // A missing file and a directory both fail. Each round first loads good bytes, so the check
  // shows that a failure clears them.
  for (const auto &path : {std::filesystem::path("/nonexistent/dir/image.bin"),
                           std::filesystem::temp_directory_path()}) {
    ASSERT_EQ(image.load(good.path()), Result::Loaded);
    EXPECT_EQ(image.load(path), Result::Failed) << path;
    EXPECT_EQ(image.size(), 0u) << path;
  }
}

// A pipe with no writer would block the window in open() for ever.
TEST(ProgramImage, RefusesAPipeWithoutOpeningIt) {
  const std::filesystem::path fifo =
      std::filesystem::temp_directory_path() / ("image-fifo-" + std::to_string(getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ProgramImage image;
  EXPECT_EQ(image.load(fifo), Result::Failed);
  EXPECT_EQ(image.size(), 0u);
  std::filesystem::remove(fifo);
}

TEST(ProgramImage, UnloadAfterAGoodLoadLeavesNothingLoaded) {
  ProgramImage image;
  const TempFile good(patternBytes(10));
  ASSERT_EQ(image.load(good.path()), Result::Loaded);
  image.unload();
  EXPECT_EQ(image.size(), 0u);
  EXPECT_TRUE(image.bytes()->empty());
}

TEST(ProgramImage, SnapshotStaysAsItWasAcrossLaterLoadsAndUnloads) {
  ProgramImage image;
  const auto first = patternBytes(300, 1);
  const TempFile a(first), b(patternBytes(40, 2));
  ASSERT_EQ(image.load(a.path()), Result::Loaded);
  // The snapshot shares the 300 bytes; the later load and unload swap in new storage instead of
  // changing it.
  const ProgramImage::Bytes snapshot = image.bytes();

  ASSERT_EQ(image.load(b.path()), Result::Loaded);
  EXPECT_EQ(image.size(), 40u);
  EXPECT_EQ(*snapshot, first);
  image.unload();
  EXPECT_EQ(*snapshot, first);
}

}  // namespace
}  // namespace rfid
