#include "core/convert.h"

#include <gtest/gtest.h>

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
  for (const auto &c : cases) EXPECT_EQ(strToInt(c.text), c.value) << c.text;
}

TEST(StrToInt, RefusesWhatIsNoNumberWithTheConversionMessage) {
  const char *bad[] = {"",  " ",   "abc",        "12a", "8000 ", "2147483648", "-2147483649",
                       "$", "$G1", "$100000000", "1.5", "--1",   "$ 1"};
  for (const char *text : bad) {
    try {
      strToInt(text);
      ADD_FAILURE() << "converted: '" << text << "'";
    } catch (const ConvertError &e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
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
    EXPECT_STREQ(e.what(), "'$zz' is not a valid integer value");
  }
}

}  // namespace
}  // namespace rfid
