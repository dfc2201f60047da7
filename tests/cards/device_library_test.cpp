/*
 * Checks the device library loader and the procedures it resolves. The first tests check each way
 * loadDeviceLibrary can fail and the exact error text it gives. The DeviceLibraryCalls fixture
 * loads the real library once from RFID_BIN_DIR and calls its procedures through the returned
 * DeviceLibrary. Those procedures act on the simulated cards reached through cards(). That state
 * is shared across tests, so each test sets a known field in SetUp and resets it in TearDown.
 * Output buffers are wrapped in Guarded so any write past their end shows up. Results are checked
 * against the card state and the calls the simulator records.
 */
#include "cards/device_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/paths.h"
#include "drivers/sim/card_side.h"
#include "support/not_regular.h"

namespace rfid {
namespace {

namespace fs = std::filesystem;
using rfidsim::cards;
using rfidsim::Procedure;

// Gives each test its own empty directory, which is removed with everything in it when the object
// goes out of scope.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array and
    // not a string literal.
    char name[] = "/tmp/rfid_cards_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if the removal fails.
    fs::remove_all(path_, ec);
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

// An empty directory gives the not-found message with the full path tried. The reason inside the
// parentheses is not pinned down, so only the prefix and the closing parenthesis are checked.
TEST(LoadDeviceLibrary, NamesTheMissingFile) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(loadDeviceLibrary(dir.path(), error));
  EXPECT_TRUE(
      error.starts_with("The device library function.so was not found beside the "
                        "program: " +
                        dir.path() + "/function.so ("))
      << error;
  EXPECT_TRUE(error.ends_with(")")) << error;
}

// A real function.so sits in the current directory, but the loader is given an empty directory. It
// must fail and name the path inside that directory, which shows it did not fall back to the
// current one.
TEST(LoadDeviceLibrary, NeverTakesTheLibraryFromTheCurrentDirectory) {
  TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(RFID_BIN_DIR);  // function.so lies here
  std::string error;
  const bool loaded = loadDeviceLibrary(dir.path(), error).has_value();
  // The working directory is restored before any check runs, so a failed expectation cannot leave
  // later tests in the build directory.
  fs::current_path(before);
  EXPECT_FALSE(loaded);
  EXPECT_NE(error.find(dir.path() + "/function.so"), std::string::npos) << error;
}

// Without a directory of its own the program loads nothing, though the library lies in the
// current directory.
TEST(LoadDeviceLibrary, NothingWhenTheExecutablesDirectoryIsUnknown) {
  const fs::path before = fs::current_path();
  fs::current_path(RFID_BIN_DIR);  // function.so lies here
  // With the link pointing nowhere, the program has no directory of its own. Both the empty string
  // and "." must then fail instead of resolving to the working directory.
  setExecutableLink("/nonexistent/link");
  std::string error;
  const bool loaded = loadDeviceLibrary("", error).has_value();
  const bool loadedFromDot = loadDeviceLibrary(".", error).has_value();
  // The usual link is put back before the checks, so later tests in the run find the program's
  // directory again.
  setExecutableLink("/proc/self/exe");
  fs::current_path(before);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(loadedFromDot);
  EXPECT_TRUE(error.starts_with("The device library function.so was not found beside the program"))
      << error;
}

// A file that exists but is not a shared object takes the "could not be loaded" message, not the
// not-found one. The two messages have different wording and path placement.
TEST(LoadDeviceLibrary, NamesAFileThatIsNoLibrary) {
  TempDir dir;
  std::ofstream(dir.path() + "/function.so") << "not a library";
  std::string error;
  EXPECT_FALSE(loadDeviceLibrary(dir.path(), error));
  EXPECT_TRUE(
      error.starts_with("The device library " + dir.path() + "/function.so could not be loaded ("))
      << error;
}

// A pipe, directory or device in the library's place is not opened (a pipe would hold the
// tool until someone wrote to it): the library counts as not found, with the reason.
TEST(LoadDeviceLibrary, WhatIsNoRegularFileIsNotFoundAndSaysWhy) {
  // Runs the check once for each non-regular kind in kNotRegular. The whole message is compared,
  // ending with that kind's own reason in parentheses.
  for (const nonregular::NotRegular &c : nonregular::kNotRegular) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.path() + "/function.so";
    ASSERT_TRUE(nonregular::placeNotRegular(c.kind, path));
    const nonregular::PipeReleaser releaser(path);
    std::string error;
    EXPECT_FALSE(loadDeviceLibrary(dir.path(), error));
    EXPECT_EQ(error, "The device library function.so was not found beside the program: " + path +
                         " (" + c.reason + ")");
    // opened() reports whether anything opened the pipe. The loader must look at the file type
    // without opening it.
    EXPECT_FALSE(releaser.opened()) << "the pipe was opened";
  }
}

// The library in RFID_INCOMPLETE_DIR lacks UL_HLWrite, so loading fails and the message names that
// procedure.
TEST(LoadDeviceLibrary, NamesTheMissingProcedure) {
  std::string error;
  EXPECT_FALSE(loadDeviceLibrary(RFID_INCOMPLETE_DIR, error));
  EXPECT_EQ(error, "The device library " + std::string(RFID_INCOMPLETE_DIR) +
                       "/function.so has no procedure UL_HLWrite.");
}

// A call buffer with guard bytes behind it, to catch a write past its end.
template <typename Buffer>
struct Guarded {
  // Every guard byte is filled with 0xA5. Members lie in declaration order, so the guard follows
  // the buffer, and intact() is false once any of its bytes has changed.
  static constexpr std::size_t kGuard = 32;
  Guarded() { std::fill(guard.begin(), guard.end(), uint8_t{0xA5}); }
  Buffer buffer;
  std::array<uint8_t, kGuard> guard;
  uint8_t *data() { return buffer.data(); }
  uint8_t operator[](std::size_t i) const { return buffer[i]; }
  bool intact() const {
    return std::all_of(guard.begin(), guard.end(), [](uint8_t b) { return b == 0xA5; });
  }
};

// Copies count bytes starting at from, so a whole span can be compared against a vector literal in
// one expectation.
std::vector<uint8_t> range(const uint8_t *from, std::size_t count) { return {from, from + count}; }

class DeviceLibraryCalls : public ::testing::Test {
 protected:
  // Runs once for the whole suite, and lib is static, so every test shares one load. If the load
  // fails, lib keeps null pointers, and SetUp then stops each test before it calls through them.
  static void SetUpTestSuite() {
    std::string error;
    auto loaded = loadDeviceLibrary(RFID_BIN_DIR, error);
    ASSERT_TRUE(loaded) << error;
    lib = *loaded;
  }

  void SetUp() override {
    ASSERT_TRUE(lib.ISO15693_Inventory) << "library not loaded";
    // Builds a known field. There are two ISO15693 tags; block b of the first holds b, b+0x40,
    // b+0x80, b+0xC0, so block 5 is {5, 0x45, 0x85, 0xC5}. There is also an Ultralight card with a
    // 7-byte serial, a Type B card and an identity card.
    cards().clear();
    rfidsim::Tag15693 first, second;
    first.uid = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    first.dsfid = 0x33;
    for (std::size_t b = 0; b < first.blocks.size(); ++b)
      first.blocks[b] = {uint8_t(b), uint8_t(b + 0x40), uint8_t(b + 0x80), uint8_t(b + 0xC0)};
    second.uid = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
    cards().setTags({first, second});
    cards().setUltralight(rfidsim::makeUltralight({0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
    cards().setTypeB(rfidsim::TypeBCard{{1, 2, 3, 4, 5, 6, 7, 8}});
    cards().setIdentityCard(rfidsim::IdentityCard{0x00, {8, 7, 6, 5, 4, 3, 2, 1}});
  }
  // Resetting after each test keeps faults, an empty field or a halted card from leaking into the
  // next test.
  void TearDown() override { cards().reset(); }

  static inline DeviceLibrary lib;
};

TEST_F(DeviceLibraryCalls, Inventory) {
  uint8_t count = 0;
  Guarded<InventoryRecords> records;
  EXPECT_EQ(lib.ISO15693_Inventory(&count, records.data()), 0);
  EXPECT_EQ(count, 2);
  // Each record is 10 bytes: 0x00, the DSFID and the 8-byte UID. The second record therefore
  // starts at 10 with its UID at 12..19, and byte 20 lies just past both records.
  EXPECT_EQ(range(records.data(), 10), (std::vector<uint8_t>{0x00, 0x33, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(range(records.data() + 12, 8),
            (std::vector<uint8_t>{0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}));
  EXPECT_EQ(records[20], 0);

  // More tags than the records buffer holds: the count of them all, 25 records, nothing
  // written past the buffer.
  cards().setTags(std::vector<rfidsim::Tag15693>(30));
  Guarded<InventoryRecords> full;
  std::fill(full.buffer.bytes.begin(), full.buffer.bytes.end(), uint8_t{0xEE});
  EXPECT_EQ(lib.ISO15693_Inventory(&count, full.data()), 0);
  EXPECT_EQ(count, 30);
  // The 25th record starts at 24*10 = 240. Its 0x00 replaced the 0xEE fill, while byte 250 keeps
  // the fill.
  EXPECT_EQ(full[240], 0x00) << "the 25th record";
  EXPECT_TRUE(full.intact());
  EXPECT_EQ(full[250], 0xEE) << "bytes behind the last record are left alone";

  // An empty field answers with no card.
  cards().setTags({});
  EXPECT_EQ(lib.ISO15693_Inventory(&count, records.data()), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(DeviceLibraryCalls, Iso15693ReadAndWrite) {
  Guarded<SpareBuffer> spare;
  Guarded<ReadBlockData> data;
  // The arguments are flags, first block and block count, so this reads blocks 1..5. data[0] is
  // the status, then 4 bytes per block follow. Block 5's last byte lands at 1+5*4-1 = 20, and 21
  // is past the data.
  EXPECT_EQ(lib.ISO15693_Read(0x02, 1, 5, spare.data(), data.data()), 0);
  EXPECT_EQ(data[0], 0x00);
  EXPECT_EQ(range(data.data() + 1, 8),
            (std::vector<uint8_t>{1, 0x41, 0x81, 0xC1, 2, 0x42, 0x82, 0xC2}));
  EXPECT_EQ(data[20], 0xC5);
  EXPECT_EQ(data[21], 0x00);

  Guarded<WriteBlockData> write;
  write.buffer[0] = write.buffer[1] = write.buffer[2] = write.buffer[3] = 0x11;
  // Writes one block at block 5; block 6 must keep its set-up value {6, 0x46, 0x86, 0xC6}.
  EXPECT_EQ(lib.ISO15693_Write(0x42, 5, 1, spare.data(), write.data()), 0);
  EXPECT_EQ(cards().tags()[0].blocks[5], (rfidsim::Block{0x11, 0x11, 0x11, 0x11}));
  EXPECT_EQ(cards().tags()[0].blocks[6], (rfidsim::Block{6, 0x46, 0x86, 0xC6}));
  const auto calls = cards().calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().procedure, Procedure::ISO15693_Write);
  // The simulator records the integer arguments and the bytes the library passed, so the call can
  // be checked as the card received it.
  EXPECT_EQ(calls.back().arguments, (std::vector<int32_t>{0x42, 5, 1}));
  EXPECT_EQ(calls.back().data, (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11}));

  // The most blocks each buffer carries, against a tag large enough; nothing past the buffer.
  rfidsim::Tag15693 large;
  large.blocks.assign(100, rfidsim::Block{0xAB, 0xAB, 0xAB, 0xAB});
  cards().setTags({large});
  Guarded<ReadBlockData> most;
  // Sixty-three blocks is the most a read carries. The last byte lands at 1+63*4-1 = 252.
  EXPECT_EQ(lib.ISO15693_Read(0x02, 0, 63, spare.data(), most.data()), 0);
  EXPECT_EQ(most[252], 0xAB);
  EXPECT_EQ(most[253], 0x00);
  EXPECT_TRUE(most.intact());
  Guarded<WriteBlockData> all;
  std::fill(all.buffer.bytes.begin(), all.buffer.bytes.end(), uint8_t{0x5C});
  // A write carries up to 64 blocks, which is 256 bytes; block 64 must stay untouched.
  EXPECT_EQ(lib.ISO15693_Write(0x42, 0, 64, spare.data(), all.data()), 0);
  EXPECT_EQ(cards().tags()[0].blocks[63], (rfidsim::Block{0x5C, 0x5C, 0x5C, 0x5C}));
  EXPECT_EQ(cards().tags()[0].blocks[64], (rfidsim::Block{0xAB, 0xAB, 0xAB, 0xAB}));
  EXPECT_EQ(cards().calls().back().data.size(), 256u);
  EXPECT_TRUE(spare.intact() && all.intact());
}

// Each case must fail with result 1 and its status in data[0]. Status 0x10 covers counts above the
// buffer limits, negative values and flags above a byte. Status 0x93 covers ranges past the
// default tag's 28 blocks, where 27+2 and 28+1 both exceed 28. The tag's blocks must stay
// unchanged in every case.
TEST_F(DeviceLibraryCalls, Iso15693ArgumentsOutsideTheTagOrTheBuffer) {
  const struct {
    bool write;
    int32_t flags, first, blocks;
    uint8_t status;
  } cases[] = {
      {false, 0x02, 0, 64, 0x10},  // more than the read buffer carries
      {true, 0x42, 0, 65, 0x10},   // more than the write buffer carries
      {false, 0x02, -1, 1, 0x10}, {false, 0x02, 0, -1, 0x10},
      {false, 0x100, 0, 1, 0x10}, {true, 0x42, 27, 2, 0x93},  // past the tag's 28 blocks
      {false, 0x02, 28, 1, 0x93},
  };
  for (const auto &c : cases) {
    Guarded<SpareBuffer> spare;
    Guarded<WriteBlockData> data;
    data.buffer[0] = 0x11;
    const auto before = cards().tags();
    const int32_t result =
        c.write ? lib.ISO15693_Write(c.flags, c.first, c.blocks, spare.data(), data.data())
                : lib.ISO15693_Read(c.flags, c.first, c.blocks, spare.data(), data.data());
    EXPECT_EQ(result, 1) << c.first << "+" << c.blocks;
    EXPECT_EQ(data[0], c.status) << c.first << "+" << c.blocks;
    EXPECT_EQ(cards().tags()[0].blocks, before[0].blocks);
  }
}

TEST_F(DeviceLibraryCalls, UltralightRequestHaltAndWakeUp) {
  Guarded<AnswerBuffer> answer;
  // Mode 0 is the Idle request. The answer is the 7-byte serial, then 0, with the guard intact.
  EXPECT_EQ(lib.UL_Request(0, answer.data()), 0);
  EXPECT_EQ(range(answer.data(), 8),
            (std::vector<uint8_t>{0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0}));
  EXPECT_TRUE(answer.intact());

  EXPECT_EQ(lib.MF_Halt(), 0);
  Guarded<AnswerBuffer> idle;
  // A halted card ignores Idle and the status is 0x83, the same byte given when no card answers. A
  // second halt fails, and mode 1 (All) wakes the card.
  EXPECT_EQ(lib.UL_Request(0, idle.data()), 1) << "a halted card ignores an Idle request";
  EXPECT_EQ(idle[0], 0x83);
  EXPECT_EQ(lib.MF_Halt(), 1) << "nothing left to halt";
  Guarded<AnswerBuffer> all;
  EXPECT_EQ(lib.UL_Request(1, all.data()), 0) << "All wakes it";
  EXPECT_EQ(all[0], 0x04);

  Guarded<AnswerBuffer> bad;
  // An unknown mode fails with status 0x10.
  EXPECT_EQ(lib.UL_Request(2, bad.data()), 1);
  EXPECT_EQ(bad[0], 0x10);
}

TEST_F(DeviceLibraryCalls, UltralightReadAndWrite) {
  Guarded<SerialBuffer> serial;
  Guarded<PageData> data;
  EXPECT_EQ(lib.UL_HLRead(0, 0, serial.data(), data.data()), 0);
  EXPECT_EQ(range(serial.data(), 7),
            (std::vector<uint8_t>{0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
  // Page 0 holds three serial bytes and a check byte equal to 0x88 XOR those three bytes. Page 1
  // holds the remaining four serial bytes.
  EXPECT_EQ(
      range(data.data(), 8),
      (std::vector<uint8_t>{0x04, 0x11, 0x22, 0x88 ^ 0x04 ^ 0x11 ^ 0x22, 0x33, 0x44, 0x55, 0x66}));

  Guarded<SerialBuffer> wSerial;
  Guarded<PageData> wData;
  const uint8_t bytes[] = {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x33, 0x33};
  std::copy(std::begin(bytes), std::end(bytes), wData.data());
  // The arguments are mode, page count and first page, so the 12 bytes fill pages 4, 5 and 6. The
  // serial comes back in wSerial.
  EXPECT_EQ(lib.UL_HLWrite(0, 3, 4, wSerial.data(), wData.data()), 0);
  EXPECT_EQ(wSerial[0], 0x04);
  const auto calls = cards().calls();
  EXPECT_EQ(calls.back().arguments, (std::vector<int32_t>{0, 3, 4}));
  EXPECT_EQ(calls.back().data, std::vector<uint8_t>(std::begin(bytes), std::end(bytes)));

  // Reading at the last page rolls over to the first.
  Guarded<PageData> wrap;
  // Reading from page 5 returns the 0x22 and 0x33 pages just written.
  EXPECT_EQ(lib.UL_HLRead(0, 5, serial.data(), wrap.data()), 0);
  EXPECT_EQ(range(wrap.data(), 8),
            (std::vector<uint8_t>{0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x33, 0x33}));
  auto card = *cards().ultralight();
  card.pages[15] = {0xF1, 0xF2, 0xF3, 0xF4};
  cards().setUltralight(card);
  // Page 15 is the last page, so the read goes on with page 0, whose first byte is 0x04.
  EXPECT_EQ(lib.UL_HLRead(1, 15, serial.data(), wrap.data()), 0);
  EXPECT_EQ(range(wrap.data(), 5), (std::vector<uint8_t>{0xF1, 0xF2, 0xF3, 0xF4, 0x04}));
  EXPECT_TRUE(serial.intact() && data.intact() && wrap.intact() && wSerial.intact());

  // Failures: the status byte in the read's data buffer, in the write's serial buffer.
  Guarded<PageData> noPage;
  // There are only pages 0..15, so page 16 fails with 0x93.
  EXPECT_EQ(lib.UL_HLRead(0, 16, serial.data(), noPage.data()), 1);
  EXPECT_EQ(noPage[0], 0x93);
  const struct {
    uint8_t mode, pages, page, status;
  } writes[] = {
      {0, 1, 0, 0x94}, {0, 2, 1, 0x94}, {0, 3, 14, 0x93}, {0, 255, 4, 0x93}, {2, 1, 4, 0x10}};
  for (const auto &w : writes) {
    Guarded<SerialBuffer> s;
    Guarded<PageData> d;
    const auto before = cards().ultralight()->pages;
    EXPECT_EQ(lib.UL_HLWrite(w.mode, w.pages, w.page, s.data(), d.data()), 1) << int(w.page);
    EXPECT_EQ(s[0], w.status) << int(w.page);
    EXPECT_EQ(cards().ultralight()->pages, before);
  }
}

TEST_F(DeviceLibraryCalls, TypeBAndIdentityCard) {
  Guarded<AnswerBuffer> answer;
  EXPECT_EQ(lib.TypeB_Request(answer.data()), 0);
  // The answer is a 0 status byte, the card's 8 bytes, then 0.
  EXPECT_EQ(range(answer.data(), 10), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
  EXPECT_TRUE(answer.intact());

  Guarded<SfzCount> count;
  Guarded<SfzNumber> number;
  EXPECT_EQ(lib.TYPEB_SFZSNR(0x26, 0, count.data(), number.data()), 0);
  // The count byte echoes the identity card's first field: 0x00 here and 0x01 after the change
  // below. The number buffer gets the 8-byte number and then 0.
  EXPECT_EQ(count[0], 0x00);
  EXPECT_EQ(range(number.data(), 9), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1, 0}));
  cards().setIdentityCard(rfidsim::IdentityCard{0x01, {}});
  EXPECT_EQ(lib.TYPEB_SFZSNR(0x26, 0, count.data(), number.data()), 0);
  EXPECT_EQ(count[0], 0x01) << "more than one card";

  Guarded<SfzCount> badCount;
  // Request code 0x52 is refused, with status 0x10 in the count buffer.
  EXPECT_EQ(lib.TYPEB_SFZSNR(0x52, 0, badCount.data(), number.data()), 1);
  EXPECT_EQ(badCount[0], 0x10);
  EXPECT_TRUE(count.intact() && number.intact() && badCount.intact());
}

TEST_F(DeviceLibraryCalls, UserInformationAreaReachesAll480Bytes) {
  Guarded<UserInfoData> write;
  for (std::size_t i = 0; i < 225; ++i) write.buffer[i] = uint8_t(i + 1);
  // The area is 480 bytes. An offset of 255 plus 225 bytes ends exactly at byte 479, so the upper
  // end is reachable.
  EXPECT_EQ(lib.WriteUserInfo(255, 225, write.data()), 0);  // bytes 255 to 479
  const auto area = cards().userInfo();
  EXPECT_EQ(area[254], 0);
  EXPECT_EQ(area[255], 1);
  EXPECT_EQ(area[479], 225);

  Guarded<UserInfoData> read;
  EXPECT_EQ(lib.ReadUserInfo(250, 255, read.data()), 1);  // bytes 250 to 504 would pass the end
  EXPECT_EQ(read[0], 0x10);
  Guarded<UserInfoData> tail;
  // Offset 254 with 226 bytes gives area[254..479]. tail[1] is area[255] = 1, tail[225] is
  // area[479] = 225, and tail[226] is past the read.
  EXPECT_EQ(lib.ReadUserInfo(254, 226, tail.data()), 0);
  EXPECT_EQ(range(tail.data(), 3), (std::vector<uint8_t>{0, 1, 2}));
  EXPECT_EQ(tail[225], 225);
  EXPECT_EQ(tail[226], 0);
  EXPECT_TRUE(write.intact() && read.intact() && tail.intact());

  // Past the end: status 0x10 in the caller's data buffer, the area unchanged.
  Guarded<UserInfoData> past;
  past.buffer[0] = 0x77;
  // 255+226 = 481 passes the end by one byte. The write fails with 0x10, and the area still equals
  // the snapshot taken above.
  EXPECT_EQ(lib.WriteUserInfo(255, 226, past.data()), 1);
  EXPECT_EQ(past[0], 0x10);
  EXPECT_EQ(cards().userInfo(), area);
  Guarded<UserInfoData> none;
  // A zero-length read succeeds and leaves the buffer as it was.
  EXPECT_EQ(lib.ReadUserInfo(0, 0, none.data()), 0);
  EXPECT_EQ(none[0], 0);
}

// Each procedure called once with valid arguments and fresh buffers; the result code and the
// byte in its status place (none for MF_Halt).
struct Outcome {
  int32_t result;
  std::optional<uint8_t> status;
};

// Gives each call fresh local buffers and arguments that succeed in the default set-up. The status
// is the byte where that procedure puts its status, with the count byte standing in for Inventory.
// The final return covers values outside the enum.
Outcome callOnce(const DeviceLibrary &lib, Procedure procedure) {
  SpareBuffer spare;
  SerialBuffer serial;
  PageData pages;
  AnswerBuffer answer;
  ReadBlockData readData;
  WriteBlockData writeData;
  InventoryRecords records;
  SfzCount count;
  SfzNumber number;
  UserInfoData info;
  uint8_t countByte = 0;
  switch (procedure) {
    case Procedure::ISO15693_Inventory:
      return {lib.ISO15693_Inventory(&countByte, records.data()), countByte};
    case Procedure::ISO15693_Read:
      return {lib.ISO15693_Read(2, 1, 5, spare.data(), readData.data()), readData[0]};
    case Procedure::ISO15693_Write:
      return {lib.ISO15693_Write(0x42, 5, 1, spare.data(), writeData.data()), writeData[0]};
    case Procedure::UL_Request:
      return {lib.UL_Request(0, answer.data()), answer[0]};
    case Procedure::UL_HLRead:
      return {lib.UL_HLRead(0, 0, serial.data(), pages.data()), pages[0]};
    case Procedure::UL_HLWrite:
      return {lib.UL_HLWrite(0, 3, 4, serial.data(), pages.data()), serial[0]};
    case Procedure::MF_Halt:
      return {lib.MF_Halt(), std::nullopt};
    case Procedure::TypeB_Request:
      return {lib.TypeB_Request(answer.data()), answer[0]};
    case Procedure::TYPEB_SFZSNR:
      return {lib.TYPEB_SFZSNR(0x26, 0, count.data(), number.data()), count[0]};
    case Procedure::ReadUserInfo:
      return {lib.ReadUserInfo(0, 0xA0, info.data()), info[0]};
    case Procedure::WriteUserInfo:
      return {lib.WriteUserInfo(0, 0xA0, info.data()), info[0]};
  }
  return {-1, std::nullopt};
}

// Lists all eleven procedures. kDeviceProcedureNames is indexed by int(p), so that table must
// follow the enum's order.
constexpr Procedure kProcedures[] = {
    Procedure::ISO15693_Inventory,
    Procedure::ISO15693_Read,
    Procedure::ISO15693_Write,
    Procedure::UL_Request,
    Procedure::UL_HLRead,
    Procedure::UL_HLWrite,
    Procedure::MF_Halt,
    Procedure::TypeB_Request,
    Procedure::TYPEB_SFZSNR,
    Procedure::ReadUserInfo,
    Procedure::WriteUserInfo,
};

TEST_F(DeviceLibraryCalls, EveryProcedureAnswersTheDefaultSetUp) {
  cards().reset();
  for (const Procedure p : kProcedures) {
    EXPECT_EQ(callOnce(lib, p).result, 0) << kDeviceProcedureNames[int(p)];
    // MF_Halt leaves the card halted, so the field is reset before the calls after it.
    if (p == Procedure::MF_Halt) cards().reset();  // wake the card for the calls after it
  }
  // No call in the loop removes a tag: both default tags are still there.
  EXPECT_EQ(cards().tags().size(), 2u);
}

TEST_F(DeviceLibraryCalls, AChosenResultCodeAndStatusByte) {
  for (const Procedure p : kProcedures) {
    const char *name = kDeviceProcedureNames[int(p)];
    // The fault fields are a result code, an optional status byte and an optional target
    // procedure. With no status chosen, each call returns 4 and its status byte reads 0.
    cards().setFault({4, std::nullopt, std::nullopt});
    const Outcome plain = callOnce(lib, p);
    EXPECT_EQ(plain.result, 4) << name;
    if (plain.status) {
      EXPECT_EQ(*plain.status, 0) << name << ": no status byte chosen";
    }

    cards().setFault({1, 0x8A, std::nullopt});
    const Outcome chosen = callOnce(lib, p);
    EXPECT_EQ(chosen.result, 1) << name;
    // MF_Halt has no status place, so only its result code is checked.
    if (p != Procedure::MF_Halt) {
      EXPECT_EQ(chosen.status, 0x8A) << name;
    }
  }
  // A fault for one procedure leaves the others alone.
  cards().setFault({2, 0x85, Procedure::UL_Request});
  EXPECT_EQ(callOnce(lib, Procedure::UL_Request).result, 2);
  EXPECT_EQ(callOnce(lib, Procedure::UL_HLRead).result, 0);
  cards().clearFault();
  EXPECT_EQ(callOnce(lib, Procedure::UL_Request).result, 0);
}

TEST_F(DeviceLibraryCalls, NoCardInTheField) {
  cards().setFieldEmpty(true);
  for (const Procedure p : kProcedures) {
    const Outcome o = callOnce(lib, p);
    const char *name = kDeviceProcedureNames[int(p)];
    switch (p) {
      case Procedure::ISO15693_Inventory:
        // Inventory succeeds with a count of 0 when nothing answers.
        EXPECT_EQ(o.result, 0) << name;  // found nothing
        EXPECT_EQ(o.status, 0) << name;
        break;
      case Procedure::ReadUserInfo:
      case Procedure::WriteUserInfo:
        // The user information area belongs to the reader, so it answers without a card.
        EXPECT_EQ(o.result, 0) << name << ": the reader's own area";
        break;
      case Procedure::MF_Halt:
        EXPECT_EQ(o.result, 1) << name;
        break;
      default:
        // Every card procedure fails with status 0x83, except MF_Halt, which has no status byte.
        EXPECT_EQ(o.result, 1) << name;
        EXPECT_EQ(o.status, 0x83) << name;
    }
  }
  cards().setFieldEmpty(false);
  // After the field is filled again, a card procedure succeeds once more.
  EXPECT_EQ(callOnce(lib, Procedure::TypeB_Request).result, 0) << "the cards come back";
}

}  // namespace
}  // namespace rfid
