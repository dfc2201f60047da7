/*
 * Checks strToInt and hexFieldToInt. strToInt accepts decimal text with an optional sign and
 * leading blanks, or hex after "$" or "0x", within 32 bits. Anything else makes it throw a
 * ConvertError whose message quotes the whole text. hexFieldToInt puts "$" in front and converts
 * the same way.
 */
#include "core/convert.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rfid {
namespace {

struct Good {
  const char *text;
  int32_t value;
};

TEST(StrToInt, ConvertsDecimalAndHexTexts) {
  const Good cases[] = {
      {"0", 0},
      {"8000", 8000},
      {"-5", -5},
      {"+7", 7},
      {"  12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$A0", 0xA0},
      {"$a0", 0xA0},
      {"$FFFFFFFF", -1},
      {"0x10", 16},
      {"$0", 0},
  };
  // "$FFFFFFFF" gives -1 because hex fills the 32 bits and is read as signed. A ninth digit, as in
  // "$100000000", is refused.
  for (const auto &c : cases) EXPECT_EQ(strToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesWhatIsNoNumberWithTheConversionMessage) {
  using namespace std::string_view_literals;
  // The message carries the whole text, a NUL and what follows it included.
  const std::string_view bad[] = {""sv,      " "sv,          "abc"sv,         "12a"sv,
                                  "8000 "sv, "2147483648"sv, "-2147483649"sv, "$"sv,
                                  "$G1"sv,   "$100000000"sv, "1.5"sv,         "--1"sv,
                                  "$ 1"sv,   "5\0"sv,        "5\0x"sv,        "\0"sv};
  for (const std::string_view text : bad) {
    try {
      strToInt(text);
      ADD_FAILURE() << "converted: '" << text << "'";
    } catch (const ConvertError &e) {
      // string_view literals keep their embedded NULs, so the expected message carries them and
      // does not stop at the first one.
      EXPECT_EQ(e.message(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(HexField, PutsADollarBeforeTheText) {
  EXPECT_EQ(hexFieldToInt("A0"), 0xA0);
  EXPECT_EQ(hexFieldToInt("00"), 0);
  try {
    hexFieldToInt("zz");
    FAIL();
  } catch (const ConvertError &e) {
    // The message quotes the text with its added "$", not the text that was passed in.
    EXPECT_STREQ(e.what(), "'$zz' is not a valid integer value");
  }
}

}  // namespace
}  // namespace rfid
