// The card side of the simulated reader: the cards in its field and its user-information area,
// answering the procedures of the device library. One process-wide instance, safe to use from
// any thread; tests set it up and read back what it received.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "abi/function_abi.h"

namespace rfidsim {

// The buffers each procedure is handed are those of abi/function_abi.h; nothing is written or
// read beyond them.
inline constexpr std::size_t kRecordSize = 10;  // one inventory record
inline constexpr std::size_t kMaxRecords = RFID_RECORDS_SIZE / kRecordSize;
inline constexpr std::size_t kBlockSize = 4;  // ISO 15693 block and Ultralight page
inline constexpr std::size_t kUltralightPages = 16;
inline constexpr std::size_t kUserInfoSize = 480;

// Library status bytes the card side leaves after a failure (result code 1).
inline constexpr uint8_t kStatusOutOfRange = 0x10;  // an argument the procedure does not take
inline constexpr uint8_t kStatusNoCard = 0x83;      // no card answered
inline constexpr uint8_t kStatusNoBlock = 0x93;     // a block or page the card does not have
inline constexpr uint8_t kStatusLocked = 0x94;      // a page that cannot be written

// The device library's procedures, in the contract header's order.
enum class Procedure {
#define RFIDSIM_PROCEDURE_ENUMERATOR(name) name,
  RFID_FUNCTION_PROCEDURES(RFIDSIM_PROCEDURE_ENUMERATOR)
#undef RFIDSIM_PROCEDURE_ENUMERATOR
};

using Block = std::array<uint8_t, kBlockSize>;

// An ISO 15693 tag.
struct Tag15693 {
  // The UID in the order the inventory delivers it (record bytes 2 to 9); the window shows it
  // reversed, so the last byte here is the first shown.
  std::array<uint8_t, 8> uid{};
  uint8_t dsfid = 0;  // record byte 1; record byte 0 is the response flags, 0x00
  std::vector<Block> blocks = std::vector<Block>(28);
};

// An Ultralight card: 16 pages of 4 bytes. Pages 0 and 1 hold the serial number and cannot be
// written.
struct UltralightCard {
  std::array<uint8_t, 7> serial{};
  std::array<Block, kUltralightPages> pages{};
  bool halted = false;  // a halted card answers only a request in mode 1 ("All")
};
// A card whose pages 0 to 2 carry its serial number with its check bytes, the rest zero.
UltralightCard makeUltralight(const std::array<uint8_t, 7> &serial);

// A type B card: the 8 bytes of its answer to a request.
struct TypeBCard {
  std::array<uint8_t, 8> answer{};
};

// An identity card: the count byte it gives (0x00 one card, else more) and its number.
struct IdentityCard {
  uint8_t count = 0x00;
  std::array<uint8_t, 8> number{};
};

// A fault on demand: the procedures (all, or only the one named) return the chosen result code
// and leave the chosen status byte in their status place (nothing when none is chosen, and
// nothing for MF_Halt), touching no card. It stays until cleared.
struct CardFault {
  int32_t result = 1;
  std::optional<uint8_t> status;
  std::optional<Procedure> only;
};

// One call the card side received: its scalar arguments in order (mode, page, flags, address and
// the like) and the data bytes handed in by a write (as many as the call names, within the
// buffer).
struct CardCall {
  Procedure procedure;
  std::vector<int32_t> arguments;
  std::vector<uint8_t> data;
};

class CardSide {
 public:
  CardSide();  // with the default set-up

  // The default set-up: two ISO 15693 tags, one Ultralight card, a type B card and an identity
  // card in the field, a zero user-information area; no fault, no calls.
  void reset();
  // Nothing in the field, a zero user-information area; no fault, no calls.
  void clear();

  void setTags(std::vector<Tag15693> tags);
  std::vector<Tag15693> tags() const;
  void setUltralight(std::optional<UltralightCard> card);
  std::optional<UltralightCard> ultralight() const;
  void setTypeB(std::optional<TypeBCard> card);
  std::optional<TypeBCard> typeB() const;
  void setIdentityCard(std::optional<IdentityCard> card);
  std::optional<IdentityCard> identityCard() const;
  void setUserInfo(const std::array<uint8_t, kUserInfoSize> &area);
  std::array<uint8_t, kUserInfoSize> userInfo() const;

  // No card in the field: every card is away for as long as this holds, and comes back as it
  // was. The user-information area is the reader's own and stays reachable.
  void setFieldEmpty(bool empty);

  void setFault(const CardFault &fault);
  void clearFault();

  // The calls received, in order.
  std::vector<CardCall> calls() const;
  void clearCalls();

  // The procedures, with the device library's arguments.
  int32_t inventory(uint8_t *count, uint8_t *records);
  int32_t read15693(int32_t flags, int32_t first, int32_t blocks, uint8_t *spare, uint8_t *data);
  int32_t write15693(int32_t flags, int32_t first, int32_t blocks, uint8_t *spare, uint8_t *data);
  int32_t ulRequest(uint8_t mode, uint8_t *answer);
  int32_t ulRead(uint8_t mode, uint8_t page, uint8_t *serial, uint8_t *data);
  int32_t ulWrite(uint8_t mode, uint8_t pages, uint8_t page, uint8_t *serial, uint8_t *data);
  int32_t halt();
  int32_t typeBRequest(uint8_t *answer);
  int32_t sfzSerialNumber(uint8_t request, uint8_t value, uint8_t *count, uint8_t *number);
  int32_t readUserInfo(uint8_t address, uint8_t length, uint8_t *data);
  // data is the caller's writable buffer: after a failure its byte 0 holds the status byte.
  int32_t writeUserInfo(uint8_t address, uint8_t length, uint8_t *data);

 private:
  void defaultSetUp();
  // The fault's result code for this procedure, its status byte left in place; or nothing.
  std::optional<int32_t> faulted(Procedure procedure, uint8_t *statusPlace);
  void record(Procedure procedure, std::vector<int32_t> arguments, std::vector<uint8_t> data = {});
  // The Ultralight card answering a request in this mode (mode 1 wakes a halted card), or
  // nothing with the status byte set.
  UltralightCard *requestUltralight(uint8_t mode, uint8_t &status);

  mutable std::mutex mutex_;
  std::vector<Tag15693> tags_;
  std::optional<UltralightCard> ultralight_;
  std::optional<TypeBCard> typeB_;
  std::optional<IdentityCard> identity_;
  std::array<uint8_t, kUserInfoSize> userInfo_{};
  bool fieldEmpty_ = false;
  std::optional<CardFault> fault_;
  std::vector<CardCall> calls_;
};

// The process-wide card side.
CardSide &cards();

}  // namespace rfidsim
