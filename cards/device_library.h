// The reader's device library function.so (function.dll on Windows): its eleven procedures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace rfid {

struct DeviceLibrary {
  int32_t (*ISO15693_Inventory)(uint8_t *count, uint8_t *records) = nullptr;
  int32_t (*ISO15693_Read)(int32_t flags, int32_t first, int32_t blocks, uint8_t *spare,
                           uint8_t *data) = nullptr;
  int32_t (*ISO15693_Write)(int32_t flags, int32_t first, int32_t blocks, uint8_t *spare,
                            uint8_t *data) = nullptr;
  int32_t (*UL_Request)(uint8_t mode, uint8_t *answer) = nullptr;
  int32_t (*UL_HLRead)(uint8_t mode, uint8_t page, uint8_t *serial, uint8_t *data) = nullptr;
  int32_t (*UL_HLWrite)(uint8_t mode, uint8_t pages, uint8_t page, uint8_t *serial,
                        uint8_t *data) = nullptr;
  int32_t (*MF_Halt)() = nullptr;
  int32_t (*TypeB_Request)(uint8_t *answer) = nullptr;
  int32_t (*TYPEB_SFZSNR)(uint8_t request, uint8_t value, uint8_t *count,
                          uint8_t *number) = nullptr;
  int32_t (*ReadUserInfo)(uint8_t address, uint8_t length, uint8_t *data) = nullptr;
  int32_t (*WriteUserInfo)(uint8_t address, uint8_t length, uint8_t *data) = nullptr;
};

// The names of the eleven procedures, in the order of the members above.
extern const std::array<const char *, 11> kDeviceProcedureNames;

// Loads the library from the directory (by absolute path) and looks every procedure up by
// name. On failure returns nothing and sets error to a message that names the missing file or
// procedure.
// The directory is made absolute; an empty one is the directory of the running executable. The
// library is never looked for in the current directory or on a search path, and stays loaded
// for the rest of the run.
std::optional<DeviceLibrary> loadDeviceLibrary(const std::string &directory, std::string &error);

// The library the tool bound at start-up, for the card commands.
DeviceLibrary &boundDeviceLibrary();

// The sizes of the buffers each procedure is handed. The library writes no further than these.
inline constexpr std::size_t kRecordsSize = 256;       // ISO15693_Inventory records, 25 records
inline constexpr std::size_t kReadDataSize = 255;      // ISO15693_Read data: status, 63 blocks
inline constexpr std::size_t kWriteDataSize = 256;     // ISO15693_Write data: 64 blocks
inline constexpr std::size_t kSpareSize = 256;         // ISO15693_Read/_Write spare
inline constexpr std::size_t kAnswerSize = 64;         // UL_Request, TypeB_Request answer
inline constexpr std::size_t kSerialSize = 256;        // UL_HLRead/UL_HLWrite serial number
inline constexpr std::size_t kPageDataSize = 256;      // UL_HLRead/UL_HLWrite data: 64 pages
inline constexpr std::size_t kSfzCountSize = 256;      // TYPEB_SFZSNR count
inline constexpr std::size_t kSfzNumberSize = 256;     // TYPEB_SFZSNR number
inline constexpr std::size_t kUserInfoDataSize = 256;  // ReadUserInfo/WriteUserInfo data

// A buffer for one library call: always zero-filled when made, of a fixed size.
template <std::size_t N>
struct CallBuffer {
  static constexpr std::size_t kSize = N;
  std::array<uint8_t, N> bytes{};

  uint8_t *data() { return bytes.data(); }
  const uint8_t *data() const { return bytes.data(); }
  static constexpr std::size_t size() { return N; }
  uint8_t &operator[](std::size_t i) { return bytes[i]; }
  uint8_t operator[](std::size_t i) const { return bytes[i]; }
};

using InventoryRecords = CallBuffer<kRecordsSize>;
using ReadBlockData = CallBuffer<kReadDataSize>;
using WriteBlockData = CallBuffer<kWriteDataSize>;
using SpareBuffer = CallBuffer<kSpareSize>;
using AnswerBuffer = CallBuffer<kAnswerSize>;
using SerialBuffer = CallBuffer<kSerialSize>;
using PageData = CallBuffer<kPageDataSize>;
using SfzCount = CallBuffer<kSfzCountSize>;
using SfzNumber = CallBuffer<kSfzNumberSize>;
using UserInfoData = CallBuffer<kUserInfoDataSize>;

}  // namespace rfid
