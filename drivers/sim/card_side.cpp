/*
 * Simulates the cards in a reader's field and its user-information area, all guarded by one mutex
 * and reached through the instance cards() returns. Each procedure locks, records the call with
 * its scalar arguments and any bytes a write hands in, and lets an injected fault answer first.
 * Only then does it check its arguments and the field, and read or change card state. A failed
 * check returns 1 and, where the procedure has a status place, leaves a status byte in a caller
 * buffer. Tests use the setters and getters, and reset or clear restore a known start.
 */
#include "drivers/sim/card_side.h"

#include <algorithm>
#include <utility>

namespace rfidsim {

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = 1;  // the status byte tells why

// Leaves a failure's status byte in its place and gives result code 1.
int32_t fail(uint8_t *statusPlace, uint8_t status) {
  // A null place is skipped, and the result code is then the only report.
  if (statusPlace) *statusPlace = status;
  return kFailed;
}

template <std::size_t N>
void put(uint8_t *to, const std::array<uint8_t, N> &bytes) {
  std::copy(bytes.begin(), bytes.end(), to);
}

std::vector<uint8_t> bytesOf(const uint8_t *data, std::size_t count) {
  // A null buffer records no bytes instead of reading through the null pointer.
  return data ? std::vector<uint8_t>(data, data + count) : std::vector<uint8_t>();
}

// How many data bytes a write of this many 4-byte units hands in, within its buffer.
std::size_t unitBytes(int32_t units, std::size_t bufferSize) {
  // Zero or negative counts hand in nothing; otherwise 3 units are 12 bytes, cut to the buffer
  // size if that is smaller.
  if (units <= 0) return 0;
  return std::min(static_cast<std::size_t>(units) * kBlockSize, bufferSize);
}

}  // namespace

UltralightCard makeUltralight(const std::array<uint8_t, 7> &serial) {
  UltralightCard card;
  card.serial = serial;
  const uint8_t check0 = 0x88 ^ serial[0] ^ serial[1] ^ serial[2];
  const uint8_t check1 = serial[3] ^ serial[4] ^ serial[5] ^ serial[6];
  card.pages[0] = {serial[0], serial[1], serial[2], check0};
  card.pages[1] = {serial[3], serial[4], serial[5], serial[6]};
  card.pages[2] = {check1, 0x48, 0x00, 0x00};
  return card;
}

CardSide::CardSide() { defaultSetUp(); }

void CardSide::defaultSetUp() {
  tags_.clear();
  for (uint8_t t = 0; t < 2; ++t) {
    Tag15693 tag;
    // Tag 0 gets UID 01 02 03 04 05 01 04 E0, and tag 1 gets 11 12 13 14 15 01 04 E0.
    const uint8_t base = static_cast<uint8_t>(0x10 * t);
    tag.uid = {static_cast<uint8_t>(base + 1),
               static_cast<uint8_t>(base + 2),
               static_cast<uint8_t>(base + 3),
               static_cast<uint8_t>(base + 4),
               static_cast<uint8_t>(base + 5),
               0x01,
               0x04,
               0xE0};
    // Block b holds four copies of b, so block 5 reads 05 05 05 05 across the default 28 blocks.
    for (std::size_t b = 0; b < tag.blocks.size(); ++b) {
      const auto v = static_cast<uint8_t>(b);
      tag.blocks[b] = {v, v, v, v};
    }
    tags_.push_back(tag);
  }
  ultralight_ = makeUltralight({0x04, 0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6});
  typeB_ = TypeBCard{{0x50, 0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00}};
  identity_ = IdentityCard{0x00, {0x5A, 0x3C, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
  userInfo_.fill(0);
  fieldEmpty_ = false;
  fault_.reset();
  calls_.clear();
}

void CardSide::reset() {
  std::lock_guard lock(mutex_);
  defaultSetUp();
}

// Unlike reset, this leaves no card at all, so inventory finds nothing and the other card
// procedures fail until tests add cards; the user-information procedures still work.
void CardSide::clear() {
  std::lock_guard lock(mutex_);
  tags_.clear();
  ultralight_.reset();
  typeB_.reset();
  identity_.reset();
  userInfo_.fill(0);
  fieldEmpty_ = false;
  fault_.reset();
  calls_.clear();
}

// Each setter replaces, and each getter copies, under the lock, so a getter's result is a snapshot
// that later calls do not change.
void CardSide::setTags(std::vector<Tag15693> tags) {
  std::lock_guard lock(mutex_);
  tags_ = std::move(tags);
}
std::vector<Tag15693> CardSide::tags() const {
  std::lock_guard lock(mutex_);
  return tags_;
}
void CardSide::setUltralight(std::optional<UltralightCard> card) {
  std::lock_guard lock(mutex_);
  ultralight_ = std::move(card);
}
std::optional<UltralightCard> CardSide::ultralight() const {
  std::lock_guard lock(mutex_);
  return ultralight_;
}
void CardSide::setTypeB(std::optional<TypeBCard> card) {
  std::lock_guard lock(mutex_);
  typeB_ = card;
}
std::optional<TypeBCard> CardSide::typeB() const {
  std::lock_guard lock(mutex_);
  return typeB_;
}
void CardSide::setIdentityCard(std::optional<IdentityCard> card) {
  std::lock_guard lock(mutex_);
  identity_ = card;
}
std::optional<IdentityCard> CardSide::identityCard() const {
  std::lock_guard lock(mutex_);
  return identity_;
}
void CardSide::setUserInfo(const std::array<uint8_t, kUserInfoSize> &area) {
  std::lock_guard lock(mutex_);
  userInfo_ = area;
}
std::array<uint8_t, kUserInfoSize> CardSide::userInfo() const {
  std::lock_guard lock(mutex_);
  return userInfo_;
}
void CardSide::setFieldEmpty(bool empty) {
  std::lock_guard lock(mutex_);
  fieldEmpty_ = empty;
}
void CardSide::setFault(const CardFault &fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}
void CardSide::clearFault() {
  std::lock_guard lock(mutex_);
  fault_.reset();
}
std::vector<CardCall> CardSide::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}
void CardSide::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

// The caller holds the lock. The fault is not consumed: with result 3, status 0x83 and only
// UL_Request, every ulRequest returns 3 and leaves 0x83 in answer[0], while the other procedures
// run normally.
std::optional<int32_t> CardSide::faulted(Procedure procedure, uint8_t *statusPlace) {
  if (!fault_ || (fault_->only && *fault_->only != procedure)) return std::nullopt;
  if (statusPlace && fault_->status) *statusPlace = *fault_->status;
  return fault_->result;
}

void CardSide::record(Procedure procedure, std::vector<int32_t> arguments,
                      std::vector<uint8_t> data) {
  // calls_ grows with every procedure call until clearCalls, reset or clear empties it.
  calls_.push_back({procedure, std::move(arguments), std::move(data)});
}

// A success clears halted, so after a mode 1 request a mode 0 request finds the card again. The
// pointer points into ultralight_, and every caller uses it under the lock.
UltralightCard *CardSide::requestUltralight(uint8_t mode, uint8_t &status) {
  if (mode > 1) {
    status = kStatusOutOfRange;
    return nullptr;
  }
  if (fieldEmpty_ || !ultralight_ || (ultralight_->halted && mode == 0)) {
    status = kStatusNoCard;
    return nullptr;
  }
  ultralight_->halted = false;
  return &*ultralight_;
}

int32_t CardSide::inventory(uint8_t *count, uint8_t *records) {
  std::lock_guard lock(mutex_);
  record(Procedure::ISO15693_Inventory, {});
  if (const auto r = faulted(Procedure::ISO15693_Inventory, count)) return *r;
  // An inventory that finds no tag has found nothing: success with the count 0. The count is
  // every tag that answered (at most 255); the records are those that the buffer holds.
  const std::size_t found = fieldEmpty_ ? 0 : std::min<std::size_t>(tags_.size(), 0xFF);
  // With 300 tags, count reads 255 and n is 255 or kMaxRecords, whichever is smaller; tags past
  // the buffer get no record.
  const std::size_t n = std::min(found, kMaxRecords);
  for (std::size_t i = 0; i < n; ++i) {
    uint8_t *at = records + i * kRecordSize;
    at[0] = 0x00;
    at[1] = tags_[i].dsfid;
    put(at + 2, tags_[i].uid);
  }
  *count = static_cast<uint8_t>(found);
  return kOk;
}

int32_t CardSide::read15693(int32_t flags, int32_t first, int32_t blocks, uint8_t * /*spare*/,
                            uint8_t *data) {
  std::lock_guard lock(mutex_);
  record(Procedure::ISO15693_Read, {flags, first, blocks});
  if (const auto r = faulted(Procedure::ISO15693_Read, data)) return *r;
  // Byte 0 of data carries the status, so only the bytes after it hold blocks.
  constexpr int32_t kMostBlocks = (RFID_READ_DATA_SIZE - 1) / kBlockSize;
  if (flags < 0 || flags > 0xFF || first < 0 || blocks < 0 || blocks > kMostBlocks)
    return fail(data, kStatusOutOfRange);
  if (fieldEmpty_ || tags_.empty()) return fail(data, kStatusNoCard);
  // Only the first tag answers reads and writes, whatever the inventory found.
  const Tag15693 &tag = tags_.front();
  // The sum is taken as size_t so a large first cannot overflow; with 28 blocks, first 26 and
  // blocks 3 give 29 and fail with no block.
  if (static_cast<std::size_t>(first) + static_cast<std::size_t>(blocks) > tag.blocks.size())
    return fail(data, kStatusNoBlock);
  data[0] = 0x00;
  for (int32_t b = 0; b < blocks; ++b) put(data + 1 + b * kBlockSize, tag.blocks[first + b]);
  return kOk;
}

int32_t CardSide::write15693(int32_t flags, int32_t first, int32_t blocks, uint8_t * /*spare*/,
                             uint8_t *data) {
  std::lock_guard lock(mutex_);
  // The call is recorded before any check, so a rejected or faulted write still shows its bytes in
  // calls().
  record(Procedure::ISO15693_Write, {flags, first, blocks},
         bytesOf(data, unitBytes(blocks, RFID_WRITE_DATA_SIZE)));
  if (const auto r = faulted(Procedure::ISO15693_Write, data)) return *r;
  // A write's buffer has no status byte ahead of the blocks, so all of it counts, yet a failure
  // still overwrites data[0].
  constexpr int32_t kMostBlocks = RFID_WRITE_DATA_SIZE / kBlockSize;
  if (flags < 0 || flags > 0xFF || first < 0 || blocks < 0 || blocks > kMostBlocks)
    return fail(data, kStatusOutOfRange);
  if (fieldEmpty_ || tags_.empty()) return fail(data, kStatusNoCard);
  Tag15693 &tag = tags_.front();
  if (static_cast<std::size_t>(first) + static_cast<std::size_t>(blocks) > tag.blocks.size())
    return fail(data, kStatusNoBlock);
  for (int32_t b = 0; b < blocks; ++b)
    std::copy_n(data + b * kBlockSize, kBlockSize, tag.blocks[first + b].begin());
  return kOk;
}

int32_t CardSide::ulRequest(uint8_t mode, uint8_t *answer) {
  std::lock_guard lock(mutex_);
  record(Procedure::UL_Request, {mode});
  if (const auto r = faulted(Procedure::UL_Request, answer)) return *r;
  uint8_t status = 0;
  const UltralightCard *card = requestUltralight(mode, status);
  if (!card) return fail(answer, status);
  put(answer, card->serial);
  return kOk;
}

int32_t CardSide::ulRead(uint8_t mode, uint8_t page, uint8_t *serial, uint8_t *data) {
  std::lock_guard lock(mutex_);
  record(Procedure::UL_HLRead, {mode, page});
  if (const auto r = faulted(Procedure::UL_HLRead, data)) return *r;
  // Checking mode here first makes an out-of-range mode win over a bad page.
  if (mode > 1) return fail(data, kStatusOutOfRange);
  // The page must be below 16; page 14 then reads pages 14, 15, 0 and 1 into 16 bytes of data.
  if (page >= kUltralightPages) return fail(data, kStatusNoBlock);
  uint8_t status = 0;
  const UltralightCard *card = requestUltralight(mode, status);
  if (!card) return fail(data, status);
  put(serial, card->serial);
  // Four pages from the page, rolling over after the last page as the card does.
  for (std::size_t i = 0; i < 4; ++i)
    put(data + i * kBlockSize, card->pages[(page + i) % kUltralightPages]);
  return kOk;
}

int32_t CardSide::ulWrite(uint8_t mode, uint8_t pages, uint8_t page, uint8_t *serial,
                          uint8_t *data) {
  std::lock_guard lock(mutex_);
  record(Procedure::UL_HLWrite, {mode, pages, page},
         bytesOf(data, unitBytes(pages, RFID_PAGE_DATA_SIZE)));
  // Unlike ulRead, this procedure's status place is serial, not data.
  if (const auto r = faulted(Procedure::UL_HLWrite, serial)) return *r;
  if (mode > 1) return fail(serial, kStatusOutOfRange);
  // Page 15 with 2 pages gives 17 and fails; a write of 0 pages passes for pages 0 to 16, writes
  // nothing and still reports the serial.
  if (std::size_t{page} + pages > kUltralightPages) return fail(serial, kStatusNoBlock);
  uint8_t status = 0;
  UltralightCard *card = requestUltralight(mode, status);
  if (!card) return fail(serial, status);
  // Checked after the card answers, so a locked page with no card reports no card rather than
  // locked.
  if (pages > 0 && page < 2) return fail(serial, kStatusLocked);
  for (std::size_t i = 0; i < pages; ++i)
    std::copy_n(data + i * kBlockSize, kBlockSize, card->pages[page + i].begin());
  put(serial, card->serial);
  return kOk;
}

int32_t CardSide::halt() {
  std::lock_guard lock(mutex_);
  record(Procedure::MF_Halt, {});
  // Halt has no status place, so a fault's status byte is never written.
  if (const auto r = faulted(Procedure::MF_Halt, nullptr)) return *r;
  // A second halt in a row fails with 1 and leaves no status byte.
  if (fieldEmpty_ || !ultralight_ || ultralight_->halted) return kFailed;
  ultralight_->halted = true;
  return kOk;
}

int32_t CardSide::typeBRequest(uint8_t *answer) {
  std::lock_guard lock(mutex_);
  record(Procedure::TypeB_Request, {});
  if (const auto r = faulted(Procedure::TypeB_Request, answer)) return *r;
  if (fieldEmpty_ || !typeB_) return fail(answer, kStatusNoCard);
  // answer takes 9 bytes: 0x00, then the card's 8 answer bytes.
  answer[0] = 0x00;
  put(answer + 1, typeB_->answer);
  return kOk;
}

int32_t CardSide::sfzSerialNumber(uint8_t request, uint8_t value, uint8_t *count, uint8_t *number) {
  std::lock_guard lock(mutex_);
  record(Procedure::TYPEB_SFZSNR, {request, value});
  if (const auto r = faulted(Procedure::TYPEB_SFZSNR, count)) return *r;
  if (request != 0x26 || value != 0) return fail(count, kStatusOutOfRange);
  if (fieldEmpty_ || !identity_) return fail(count, kStatusNoCard);
  count[0] = identity_->count;
  put(number, identity_->number);
  return kOk;
}

int32_t CardSide::readUserInfo(uint8_t address, uint8_t length, uint8_t *data) {
  std::lock_guard lock(mutex_);
  record(Procedure::ReadUserInfo, {address, length});
  if (const auto r = faulted(Procedure::ReadUserInfo, data)) return *r;
  // The sum is taken as size_t: address 470 with length 20 gives 490 and fails; an empty field
  // plays no part here.
  if (std::size_t{address} + length > kUserInfoSize) return fail(data, kStatusOutOfRange);
  std::copy_n(userInfo_.begin() + address, length, data);
  return kOk;
}

int32_t CardSide::writeUserInfo(uint8_t address, uint8_t length, uint8_t *data) {
  std::lock_guard lock(mutex_);
  // length bytes are recorded before the range check, so an out-of-range write still records them.
  record(Procedure::WriteUserInfo, {address, length}, bytesOf(data, length));
  if (const auto r = faulted(Procedure::WriteUserInfo, data)) return *r;
  if (std::size_t{address} + length > kUserInfoSize) return fail(data, kStatusOutOfRange);
  std::copy_n(data, length, userInfo_.begin() + address);
  return kOk;
}

CardSide &cards() {
  // Built on the first call; C++ makes that initialisation thread-safe, and the instance lives
  // until the program ends.
  static CardSide instance;
  return instance;
}

}  // namespace rfidsim
