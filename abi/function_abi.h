/* The device library function (function.so, function.dll, function.dylib): the eleven card
   procedures. Every one returns 0 on success and a nonzero result code on failure; where a
   procedure has a status place (named below), a failure leaves the reader's status byte in its
   byte 0. A procedure writes into no buffer beyond the size given here; the caller hands in
   buffers of these sizes. */
#ifndef RFID_ABI_FUNCTION_ABI_H
#define RFID_ABI_FUNCTION_ABI_H

#include <stdint.h>

#include "abi/abi.h"

#define RFID_RECORDS_SIZE 256        /* ISO15693_Inventory records: 25 records of 10 bytes */
#define RFID_READ_DATA_SIZE 255      /* ISO15693_Read data: status byte, 63 blocks of 4 */
#define RFID_WRITE_DATA_SIZE 256     /* ISO15693_Write data: 64 blocks of 4 */
#define RFID_SPARE_SIZE 256          /* ISO15693_Read/_Write spare */
#define RFID_ANSWER_SIZE 64          /* UL_Request, TypeB_Request answer */
#define RFID_SERIAL_SIZE 256         /* UL_HLRead/UL_HLWrite serial number */
#define RFID_PAGE_DATA_SIZE 256      /* UL_HLRead/UL_HLWrite data: 64 pages of 4 */
#define RFID_SFZ_COUNT_SIZE 256      /* TYPEB_SFZSNR count */
#define RFID_SFZ_NUMBER_SIZE 256     /* TYPEB_SFZSNR number */
#define RFID_USER_INFO_DATA_SIZE 256 /* ReadUserInfo/WriteUserInfo data */

/* The tags in the field. *count is the number of tags that answered, 0 to 255: it may exceed
   25, the records that the buffer holds. The first min(*count, 25) of them have their records
   from records[0], 10 bytes a tag (flags, DSFID, UID of 8); the others have none. A caller may
   rely on *count as the number found and on min(*count, 25) records, and reads no further. No
   tag is success with *count 0. Status place: count. */
RFID_API int32_t RFID_CALL ISO15693_Inventory(uint8_t *count, uint8_t *records);

/* Reads blocks (0 to 63) blocks of 4 bytes from block first of the first tag: data[0] the
   status byte, then the blocks, 1 + 4 * blocks bytes in all. spare is neither read nor written.
   Status place: data. */
RFID_API int32_t RFID_CALL ISO15693_Read(int32_t flags, int32_t first, int32_t blocks,
                                         uint8_t *spare, uint8_t *data);

/* Writes blocks (0 to 64) blocks of 4 bytes from data[0 .. 4 * blocks) to the first tag from
   block first. spare is neither read nor written. Status place: data. */
RFID_API int32_t RFID_CALL ISO15693_Write(int32_t flags, int32_t first, int32_t blocks,
                                          uint8_t *spare, uint8_t *data);

/* Requests the Ultralight card (mode 0: an idle card, 1: all, a halted one included): its
   serial number of 7 bytes into answer[0 .. 7). Status place: answer. */
RFID_API int32_t RFID_CALL UL_Request(uint8_t mode, uint8_t *answer);

/* Reads four pages of 4 bytes from page (0 to 15, rolling over after the last) into
   data[0 .. 16) and the serial number of 7 bytes into serial[0 .. 7). Status place: data. */
RFID_API int32_t RFID_CALL UL_HLRead(uint8_t mode, uint8_t page, uint8_t *serial, uint8_t *data);

/* Writes pages pages of 4 bytes from data[0 .. 4 * pages) from page on; on success the serial
   number of 7 bytes goes into serial[0 .. 7). Status place: serial. */
RFID_API int32_t RFID_CALL UL_HLWrite(uint8_t mode, uint8_t pages, uint8_t page, uint8_t *serial,
                                      uint8_t *data);

/* Halts the Ultralight card. Writes nothing; no status place. */
RFID_API int32_t RFID_CALL MF_Halt(void);

/* Requests the type B card: answer[0] the status byte, its answer of 8 bytes in
   answer[1 .. 9). Status place: answer. */
RFID_API int32_t RFID_CALL TypeB_Request(uint8_t *answer);

/* Reads the identity card's number (request 0x26, value 0): count[0] the count byte (0x00: one
   card), the number of 8 bytes in number[0 .. 8). Status place: count. */
RFID_API int32_t RFID_CALL TYPEB_SFZSNR(uint8_t request, uint8_t value, uint8_t *count,
                                        uint8_t *number);

/* Reads length bytes of the 480-byte user-information area from address into
   data[0 .. length). Status place: data. */
RFID_API int32_t RFID_CALL ReadUserInfo(uint8_t address, uint8_t length, uint8_t *data);

/* Writes data[0 .. length) into the user-information area from address. data is in and out:
   after a failure its byte 0 holds the status byte. Status place: data. */
RFID_API int32_t RFID_CALL WriteUserInfo(uint8_t address, uint8_t length, uint8_t *data);

/* The eleven procedures, each by name, in one order: RFID_FUNCTION_PROCEDURES(X) expands to
   X(name) for each of them. The binding, its tables and the simulated reader are made from this
   list, so that they name the same procedures in the same order. */
/* clang-format off */
#define RFID_FUNCTION_PROCEDURES(X) \
  X(ISO15693_Inventory)             \
  X(ISO15693_Read)                  \
  X(ISO15693_Write)                 \
  X(UL_Request)                     \
  X(UL_HLRead)                      \
  X(UL_HLWrite)                     \
  X(MF_Halt)                        \
  X(TypeB_Request)                  \
  X(TYPEB_SFZSNR)                   \
  X(ReadUserInfo)                   \
  X(WriteUserInfo)
/* clang-format on */

#endif
