// The reader's device library function.so (function.dll on Windows): its eleven procedures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "abi/function_abi.h"

namespace rfid {

// The procedures as the library's contract header declares them: a library, a caller or this
// table whose signature drifts from it fails to compile.
struct DeviceLibrary {
#define RFID_PROCEDURE_MEMBER(name) decltype(&::name) name = nullptr;
  RFID_FUNCTION_PROCEDURES(RFID_PROCEDURE_MEMBER)
#undef RFID_PROCEDURE_MEMBER
};

// The procedures, in the order of the members above.
enum class DeviceProcedure {
#define RFID_PROCEDURE_ENUMERATOR(name) name,
  RFID_FUNCTION_PROCEDURES(RFID_PROCEDURE_ENUMERATOR)
#undef RFID_PROCEDURE_ENUMERATOR
};

// The names of the procedures, in the order of the members above.
inline constexpr std::array kDeviceProcedureNames{
#define RFID_PROCEDURE_NAME(name) #name,
    RFID_FUNCTION_PROCEDURES(RFID_PROCEDURE_NAME)
#undef RFID_PROCEDURE_NAME
};
static_assert(kDeviceProcedureNames.size() == 11);

// Loads the library from the directory (by absolute path) and looks every procedure up by
// name. On failure returns nothing and sets error to a message that names the missing file or
// procedure.
// An empty directory is the directory of the running executable; a relative directory, or an
// executable directory that cannot be found, loads nothing. The library is never looked for in
// the current directory or on a search path, and stays loaded for the rest of the run.
std::optional<DeviceLibrary> loadDeviceLibrary(const std::string &directory, std::string &error);

// The library the tool bound at start-up, for the card commands.
DeviceLibrary &boundDeviceLibrary();

// The sizes of the buffers each procedure is handed (the contract header's). The library writes
// no further than these.
inline constexpr std::size_t kRecordsSize = RFID_RECORDS_SIZE;
inline constexpr std::size_t kReadDataSize = RFID_READ_DATA_SIZE;
inline constexpr std::size_t kWriteDataSize = RFID_WRITE_DATA_SIZE;
inline constexpr std::size_t kSpareSize = RFID_SPARE_SIZE;
inline constexpr std::size_t kAnswerSize = RFID_ANSWER_SIZE;
inline constexpr std::size_t kSerialSize = RFID_SERIAL_SIZE;
inline constexpr std::size_t kPageDataSize = RFID_PAGE_DATA_SIZE;
inline constexpr std::size_t kSfzCountSize = RFID_SFZ_COUNT_SIZE;
inline constexpr std::size_t kSfzNumberSize = RFID_SFZ_NUMBER_SIZE;
inline constexpr std::size_t kUserInfoDataSize = RFID_USER_INFO_DATA_SIZE;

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
