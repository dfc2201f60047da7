/* The transport library usb (usb.so, usb.dll, usb.dylib): one reader, two calls. The tool
   looks both up by name; any library with these two can take the place of ours. */
#ifndef RFID_ABI_USB_ABI_H
#define RFID_ABI_USB_ABI_H

#include <stdint.h>

#include "abi/abi.h"

/* The buffers the tool passes: a frame of at most 255 bytes is written, and a reply is read
   into a zero-filled buffer of 256 bytes, asking for 245. */
#define RFID_USB_FRAME_MAX 255
#define RFID_USB_REPLY_BUFFER_SIZE 256
#define RFID_USB_READ_COUNT 245

/* Writes the frame bytes[0 .. length) to the reader. device is ignored (one reader). Returns
   the bytes written: length when the whole frame went out; anything else (-1 without a reader
   or on a failed transfer, also for bytes null with length > 0) is a short write. Reads nothing
   beyond bytes[length - 1]. */
RFID_API int32_t RFID_CALL hidWriteData(int32_t device, int32_t length, const uint8_t *bytes);

/* Reads the reply to the last frame written into buffer[0 ..), its first byte 0xAA, at most
   length bytes and never more than the reply frame (its LL byte + 5). Returns the bytes stored;
   0 when no reply came in time, without a reader, or for buffer null. */
RFID_API int32_t RFID_CALL hidReadData(int32_t device, int32_t length, uint8_t *buffer);

#endif
