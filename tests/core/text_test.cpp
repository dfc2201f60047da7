/*
 * Checks timeStamp, which writes a tm's hour, minute and second on the zero-padded twelve-hour
 * clock with AM or PM, and byteList, which writes each byte as two upper-case hex digits and a
 * blank.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace rfid {
namespace {

TEST(TimeStamp, UsesTheTwelveHourClockWithLatinMarks) {
  struct Case {
    int h, m, s;
    const char *text;
  } cases[] = {
      {0, 5, 9, "12:05:09 AM"},  {12, 0, 0, "12:00:00 PM"},   {23, 59, 59, "11:59:59 PM"},
      {15, 7, 9, "03:07:09 PM"}, {11, 59, 59, "11:59:59 AM"}, {1, 0, 0, "01:00:00 AM"},
  };
  for (const auto &c : cases) {
    // Only the time fields are set; the rest stays zero.
    std::tm t{};
    t.tm_hour = c.h;
    t.tm_min = c.m;
    t.tm_sec = c.s;
    EXPECT_EQ(timeStamp(t), c.text);
  }
}

TEST(ByteList, WritesEveryByteWithATrailingBlank) {
  const uint8_t bytes[] = {10, 255};
  EXPECT_EQ(byteList(bytes), "0A FF ");
  EXPECT_EQ(byteList({}), "");
}

}  // namespace
}  // namespace rfid
