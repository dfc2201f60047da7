// Texts in the system's code page, GBK (the ANSI code page 936 of a Simplified Chinese system),
// and their line breaks: what the send box's files hold.
#pragma once

#include <string>
#include <string_view>

namespace rfid {

// The UTF-8 text in GBK: one byte for an ASCII character, two for a Chinese one; the
// private-use characters U+E000 to U+E765 as the byte pairs of code page 936's user-defined
// areas that stand for them (AAA1-AFFE, F8A1-FEFE, then A140-A7A0). A character that GBK cannot
// hold (or a byte that is no UTF-8) is written as "?", as the system's own conversion writes it.
// Throws std::runtime_error when the platform has no GBK conversion.
std::string utf8ToGbk(std::string_view utf8);

// The GBK bytes as UTF-8, a byte pair of a user-defined area as its private-use character.
// A byte that begins no GBK character (a lone lead byte included) becomes U+FFFD. Throws
// std::runtime_error when the platform has no GBK conversion.
std::string gbkToUtf8(std::string_view gbk);

// The text with each line break (CR LF, a lone CR or a lone LF) written as lineBreak.
std::string withLineBreaks(std::string_view text, std::string_view lineBreak);

}  // namespace rfid
