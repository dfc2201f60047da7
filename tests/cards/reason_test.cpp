/*
 * Checks falsereason, which maps a code text to a message in the shared ReasonText string. Each
 * table row starts from a known stale text, so a code with no row shows up as that text left
 * unchanged. A second test chains lookups to show that an unknown code keeps the earlier message,
 * while a code mapped to an empty text clears it.
 */
#include "cards/reason.h"

#include <gtest/gtest.h>

#include <string>

namespace rfid {
namespace {

// Put into ReasonText before each lookup. Any text that is not a table message would do, since the
// tests only check whether it survives.
constexpr const char *kStale = "an earlier message";

struct ReasonCase {
  const char *code;
  const char *text;  // nullptr: ReasonText is left as it was
};

// Every row of the table, the texts that have no row, and the near misses.
constexpr ReasonCase kCases[] = {
    {"", ""},
    {"00", ""},
    {"1", "Command false....."},
    {"2", "checksum error....."},
    {"3", "Not selected COM port....."},
    {"4", "time out reply....."},
    {"5", "check sequence error....."},
    {"7", "check sum error....."},
    {"10", "the parameter value out of range....."},
    {"80", "Command OK....."},
    {"81", "Command FAILURE...."},
    {"82", "Reader reply time out error...."},
    {"83", "The card is not exist...."},
    {"84", "the data is error...."},
    {"85", "Reader received unknown command...."},
    {"87", "error...."},
    {"89", "The parameter of the command or the Format of the command Erro..."},
    {"8A", "Some Erro appear in the card InitVal process..."},
    {"8B", "Get The Wrong Snr during anticollison loop...."},
    {"8C", "The authentication failure...."},
    {"8F", "Reader received unknown command...."},
    {"90", "The Card do not support this command...."},
    {"91", "The Foarmat Of  The Command Erro...."},
    {"92", "Do not support Option mode...."},
    {"93", "The Block Do Not Exist...."},
    {"94", "The Object have been locked...."},
    {"95", "The lock Operation Do Not Success...."},
    {"96", "The Operation Do Not Success...."},
    // No row: the text stays.
    {"6", nullptr},
    {"8", nullptr},
    {"9", nullptr},
    {"86", nullptr},
    {"88", nullptr},
    {"8D", nullptr},
    {"8E", nullptr},
    {"97", nullptr},
    {"11", nullptr},
    {"-1", nullptr},
    // Case and length count.
    {"8a", nullptr},
    {"8f", nullptr},
    {"01", nullptr},
    {"0", nullptr},
    {"000", nullptr},
    {"1 ", nullptr},
    {" 1", nullptr},
    {"100", nullptr},
};

TEST(Falsereason, LooksEveryCodeUpExactly) {
  for (const ReasonCase &c : kCases) {
    // Reset on every row. Otherwise a row with no match would see the message left by the row
    // before it, not the stale text.
    ReasonText = kStale;
    falsereason(c.code);
    // A null expected text means the code has no row, so ReasonText must still equal kStale. The
    // code is streamed so that a failing row can be told apart.
    EXPECT_EQ(ReasonText, c.text ? c.text : kStale) << "code \"" << c.code << "\"";
  }
}

TEST(Falsereason, ACodeWithNoRowKeepsTheMessageOfTheLookupBefore) {
  ReasonText.clear();
  falsereason("83");
  // 86 has no row, so ReasonText keeps the message of 83. Then 00 maps to an empty text and so
  // clears it.
  falsereason("86");
  EXPECT_EQ(ReasonText, "The card is not exist....");
  falsereason("00");
  EXPECT_EQ(ReasonText, "");
}

}  // namespace
}  // namespace rfid
