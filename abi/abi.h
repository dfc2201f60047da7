/* The calling convention and export of the reader's two libraries, usb and function. */
#ifndef RFID_ABI_ABI_H
#define RFID_ABI_ABI_H

#if defined(_WIN32)
#define RFID_CALL __stdcall
#define RFID_EXPORT __declspec(dllexport)
#else
#define RFID_CALL
#define RFID_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define RFID_EXTERN_C extern "C"
#else
#define RFID_EXTERN_C
#endif

/* What a prototype of the two libraries is declared with: C linkage, exported by the library
   that defines it, the libraries' calling convention at every call. */
#define RFID_API RFID_EXTERN_C RFID_EXPORT

#endif
