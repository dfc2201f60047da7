// The reader's device library function.so (function.dll on Windows): its eleven procedures.
#pragma once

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
  int32_t (*WriteUserInfo)(uint8_t address, uint8_t length, const uint8_t *data) = nullptr;
};

// Loads the library from the directory (by absolute path) and looks every procedure up by
// name. On failure returns nothing and sets error to a message that names the missing file or
// procedure.
std::optional<DeviceLibrary> loadDeviceLibrary(const std::string &directory, std::string &error);

}  // namespace rfid
