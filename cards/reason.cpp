/*
 * Turns a result code or status byte, as text, into its English message by a linear scan of a
 * fixed table, leaving the outcome in the shared ReasonText rather than returning it.
 */
#include "cards/reason.h"

#include <array>

namespace rfid {

std::string ReasonText;

namespace {

// One table row; when its key matches, the message is copied into ReasonText.
struct ReasonRow {
  std::string_view key;
  const char *message;  // nullptr: the row clears ReasonText
};

// In the order of comparison; the first matching key wins.
constexpr std::array kReasons{
    ReasonRow{"", nullptr},
    ReasonRow{"00", nullptr},
    ReasonRow{"1", "Command false....."},
    ReasonRow{"2", "checksum error....."},
    ReasonRow{"3", "Not selected COM port....."},
    ReasonRow{"4", "time out reply....."},
    ReasonRow{"5", "check sequence error....."},
    ReasonRow{"7", "check sum error....."},
    ReasonRow{"10", "the parameter value out of range....."},
    ReasonRow{"80", "Command OK....."},
    ReasonRow{"81", "Command FAILURE...."},
    ReasonRow{"82", "Reader reply time out error...."},
    ReasonRow{"83", "The card is not exist...."},
    ReasonRow{"84", "the data is error...."},
    ReasonRow{"85", "Reader received unknown command...."},
    ReasonRow{"87", "error...."},
    ReasonRow{"89", "The parameter of the command or the Format of the command Erro..."},
    ReasonRow{"8A", "Some Erro appear in the card InitVal process..."},
    ReasonRow{"8B", "Get The Wrong Snr during anticollison loop...."},
    ReasonRow{"8C", "The authentication failure...."},
    ReasonRow{"8F", "Reader received unknown command...."},
    ReasonRow{"90", "The Card do not support this command...."},
    ReasonRow{"91", "The Foarmat Of  The Command Erro...."},
    ReasonRow{"92", "Do not support Option mode...."},
    ReasonRow{"93", "The Block Do Not Exist...."},
    ReasonRow{"94", "The Object have been locked...."},
    ReasonRow{"95", "The lock Operation Do Not Success...."},
    ReasonRow{"96", "The Operation Do Not Success...."},
};

}  // namespace

void falsereason(std::string_view code) {
  for (const ReasonRow &row : kReasons) {
    // Keys compare as whole texts, so "0" or "000" matches no row (only "" and "00" clear), and
    // "8a" misses the row "8A"; a miss returns without touching ReasonText.
    if (row.key != code) continue;
    if (row.message)
      ReasonText = row.message;
    else
      ReasonText.clear();
    // Because the scan returns at the first match, a key listed twice would only ever give its
    // first message.
    return;
  }
}

}  // namespace rfid
