// The device library function.so: the eleven procedures of abi/function_abi.h, answered by the
// simulated reader's cards. No physical reader's card protocol is known, so there is no hardware
// backend.
#include <cstdint>

#include "abi/function_abi.h"
#include "drivers/sim/card_side.h"

int32_t RFID_CALL ISO15693_Inventory(uint8_t *count, uint8_t *records) {
  return rfidsim::cards().inventory(count, records);
}

int32_t RFID_CALL ISO15693_Read(int32_t flags, int32_t first, int32_t blocks, uint8_t *spare,
                                uint8_t *data) {
  return rfidsim::cards().read15693(flags, first, blocks, spare, data);
}

int32_t RFID_CALL ISO15693_Write(int32_t flags, int32_t first, int32_t blocks, uint8_t *spare,
                                 uint8_t *data) {
  return rfidsim::cards().write15693(flags, first, blocks, spare, data);
}

int32_t RFID_CALL UL_Request(uint8_t mode, uint8_t *answer) {
  return rfidsim::cards().ulRequest(mode, answer);
}

int32_t RFID_CALL UL_HLRead(uint8_t mode, uint8_t page, uint8_t *serial, uint8_t *data) {
  return rfidsim::cards().ulRead(mode, page, serial, data);
}

int32_t RFID_CALL UL_HLWrite(uint8_t mode, uint8_t pages, uint8_t page, uint8_t *serial,
                             uint8_t *data) {
  return rfidsim::cards().ulWrite(mode, pages, page, serial, data);
}

int32_t RFID_CALL MF_Halt(void) { return rfidsim::cards().halt(); }

int32_t RFID_CALL TypeB_Request(uint8_t *answer) { return rfidsim::cards().typeBRequest(answer); }

int32_t RFID_CALL TYPEB_SFZSNR(uint8_t request, uint8_t value, uint8_t *count, uint8_t *number) {
  return rfidsim::cards().sfzSerialNumber(request, value, count, number);
}

int32_t RFID_CALL ReadUserInfo(uint8_t address, uint8_t length, uint8_t *data) {
  return rfidsim::cards().readUserInfo(address, length, data);
}

// The data buffer is in and out: its byte 0 carries the status byte back after a failure.
int32_t RFID_CALL WriteUserInfo(uint8_t address, uint8_t length, uint8_t *data) {
  return rfidsim::cards().writeUserInfo(address, length, data);
}
