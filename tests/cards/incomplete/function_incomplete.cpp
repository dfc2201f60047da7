// A device library that lacks UL_HLWrite, for the binding's error text.
#include <cstdint>

extern "C" {
// Each stub ignores its arguments and returns 0. Only the exported names matter here, since the
// shared library test loads this code as function.so and looks its procedures up by symbol name.
int32_t ISO15693_Inventory(uint8_t *, uint8_t *) { return 0; }
int32_t ISO15693_Read(int32_t, int32_t, int32_t, uint8_t *, uint8_t *) { return 0; }
int32_t ISO15693_Write(int32_t, int32_t, int32_t, uint8_t *, uint8_t *) { return 0; }
int32_t UL_Request(uint8_t, uint8_t *) { return 0; }
int32_t UL_HLRead(uint8_t, uint8_t, uint8_t *, uint8_t *) { return 0; }
int32_t MF_Halt(void) { return 0; }
int32_t TypeB_Request(uint8_t *) { return 0; }
int32_t TYPEB_SFZSNR(uint8_t, uint8_t, uint8_t *, uint8_t *) { return 0; }
int32_t ReadUserInfo(uint8_t, uint8_t, uint8_t *) { return 0; }
int32_t WriteUserInfo(uint8_t, uint8_t, uint8_t *) { return 0; }
}
