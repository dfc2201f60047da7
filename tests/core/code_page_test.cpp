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
