#include "core/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace rfid {
namespace {

TEST(CodePage, GbkHoldsAsciiInOneByteAndChineseInTwo) {
  struct Case {
    const char *utf8;
    std::string gbk;
  } cases[] = {
      {"", ""},
      {"AA 00 03 85 01 78 ff BB", "AA 00 03 85 01 78 ff BB"},
      {"载入数据！", "\xD4\xD8\xC8\xEB\xCA\xFD\xBE\xDD\xA3\xA1"},
      {"中文 A\r\n", "\xD6\xD0\xCE\xC4 A\r\n"},
      {"\xE2\x82\xAC", "\x80"},  // the euro sign of code page 936
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk);
    EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8);
  }
}

TEST(CodePage, ACharacterGbkCannotHoldIsWrittenAsAQuestionMark) {
  EXPECT_EQ(utf8ToGbk("a\xF0\x9F\x98\x80"
                      "b"),
            "a?b");                                           // U+1F600
  EXPECT_EQ(utf8ToGbk("\xD7\x90\xE4\xB8\xAD"), "?\xD6\xD0");  // Hebrew alef, then 中
  // Bytes that are no UTF-8: each character-sized run of bytes is one "?", the rest is kept.
  EXPECT_EQ(utf8ToGbk("x\xFFy"), "x?y");
  EXPECT_EQ(utf8ToGbk("\xE4\xB8"
                      "z"),
            "?z");                          // a three-byte lead cut short by "z"
  EXPECT_EQ(utf8ToGbk("z\xE4\xB8"), "z?");  // cut short by the end of the text
}

TEST(CodePage, ABytePairThatIsNoGbkCharacterReadsAsTheReplacementCharacter) {
  const std::string replacement = "\xEF\xBF\xBD";
  EXPECT_EQ(gbkToUtf8("a\xFF"
                      "b"),
            "a" + replacement + "b");
  // A lead byte before a byte that cannot follow it: only the lead byte is lost.
  EXPECT_EQ(gbkToUtf8("\xD6\n"), replacement + "\n");
  EXPECT_EQ(gbkToUtf8("ok\xD6"), "ok" + replacement);  // a lone lead byte at the end
}

// Code page 936 maps its user-defined areas to private-use characters, in this order: AAA1-AFFE
// and F8A1-FEFE, 94 to a lead byte, then A140-A7A0, 96 to a lead byte (0x7F is no trail byte).
// Each pair loads as its character and saves back as the same two bytes.
TEST(CodePage, TheUserDefinedAreasAreThePrivateUseCharacters) {
  struct Case {
    std::string gbk;
    const char *utf8;
  } cases[] = {
      {"\xAA\xA1", "\uE000"},  // first of the first area
      {"\xAA\xFE", "\uE05D"},
      {"\xAB\xA1", "\uE05E"},
      {"\xAF\xFE", "\uE233"},  // last of the first area
      {"\xF8\xA1", "\uE234"},  // first of the second
      {"\xFE\xFE", "\uE4C5"},  // last of the second
      {"\xA1\x40", "\uE4C6"},  // first of the third
      {"\xA1\x7E", "\uE504"},
      {"\xA1\x80", "\uE505"},
      {"\xA1\xA0", "\uE525"},
      {"\xA2\x40", "\uE526"},
      {"\xA7\xA0", "\uE765"},  // last of the third
      {"a\xAA\xA1\xD6\xD0\xFE\xFE\r\n", "a\uE000中\uE4C5\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8);
    EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk);
  }
  // Every pair of the areas, in their order, is the next private-use character.
  std::string all;
  std::string expected;
  char32_t next = 0xE000;
  const auto pair = [&](int lead, int trail) {
    all += {static_cast<char>(lead), static_cast<char>(trail)};
    expected +=
        {static_cast<char>(0xE0 | (next >> 12)), static_cast<char>(0x80 | ((next >> 6) & 0x3F)),
         static_cast<char>(0x80 | (next & 0x3F))};
    ++next;
  };
  for (const int lead :
       {0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE})
    for (int trail = 0xA1; trail <= 0xFE; ++trail) pair(lead, trail);
  for (int lead = 0xA1; lead <= 0xA7; ++lead)
    for (int trail = 0x40; trail <= 0xA0; ++trail)
      if (trail != 0x7F) pair(lead, trail);
  EXPECT_EQ(next, char32_t{0xE766});
  EXPECT_EQ(gbkToUtf8(all), expected);
  EXPECT_EQ(utf8ToGbk(expected), all);
  // Their neighbours outside the areas keep what GBK gives them.
  const std::string replacement = "\xEF\xBF\xBD";
  EXPECT_EQ(gbkToUtf8("\xA1\xA1"), "\u3000");              // the ideographic space, GB 2312's first
  EXPECT_EQ(gbkToUtf8("\xA8\x40"), "\u02CA");              // the first pair after the third area
  EXPECT_EQ(gbkToUtf8("\xB0\xA1"), "啊");                  // the first pair after the first area
  EXPECT_EQ(gbkToUtf8("\xA7\x7F"), replacement + "\x7F");  // 7F trails nothing
  EXPECT_EQ(gbkToUtf8("\xAA\x40"), "\u72DC");  // a GBK character, not a user-defined one
  EXPECT_EQ(utf8ToGbk("\uE766"), "?");         // past the areas' last character
}

TEST(LineBreaks, EveryKindOfBreakBecomesTheOneAsked) {
  struct Case {
    const char *text;
    const char *crLf;
    const char *lf;
  } cases[] = {
      {"", "", ""},
      {"one", "one", "one"},
      {"a\r\nb", "a\r\nb", "a\nb"},
      {"a\rb\nc", "a\r\nb\r\nc", "a\nb\nc"},
      {"\n\r\r\n\r", "\r\n\r\n\r\n\r\n", "\n\n\n\n"},  // LF, CR, CR LF, CR
      {"\n\n", "\r\n\r\n", "\n\n"},
      {"end\r\n", "end\r\n", "end\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(withLineBreaks(c.text, "\r\n"), c.crLf);
    EXPECT_EQ(withLineBreaks(c.text, "\n"), c.lf);
  }
}

}  // namespace
}  // namespace rfid
