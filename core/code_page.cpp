#include "core/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace rfid {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// One conversion descriptor for the length of a call.
class Converter {
 public:
  Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("No conversion from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter &) = delete;
  Converter &operator=(const Converter &) = delete;

  // Converts text; at each sequence that cannot be converted, appends replacement and goes on
  // after skip(the rest of the text) bytes.
  template <class Skip>
  std::string convert(std::string_view text, std::size_t maxGrowth, std::string_view replacement,
                      Skip skip) {
    // Every byte of the input becomes at most maxGrowth bytes of output.
    std::string out(text.size() * maxGrowth + replacement.size(), '\0');
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *to = out.data();
    std::size_t toLeft = out.size();
    while (inLeft > 0) {
      if (iconv(cd_, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)) break;
      if (errno != EILSEQ && errno != EINVAL) {
        throw std::runtime_error("Text conversion failed");
      }
      // EILSEQ: a sequence the other side cannot hold; EINVAL: an incomplete one at the end.
      const std::size_t skipped = errno == EINVAL ? inLeft : skip(std::string_view(in, inLeft));
      replacement.copy(to, replacement.size());
      to += replacement.size();
      toLeft -= replacement.size();
      in += skipped;
      inLeft -= skipped;
    }
    out.resize(out.size() - toLeft);
    return out;
  }

 private:
  iconv_t cd_;
};

// The bytes that one character takes at the start of a UTF-8 text: its lead byte and the
// continuation bytes that follow it, as many as the lead byte announces; a byte that leads
// nothing stands alone.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  std::size_t taken = 1;
  while (taken < length && taken < text.size() &&
         (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80) {
    ++taken;
  }
  return taken;
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8) {
  // A UTF-8 sequence of n bytes becomes at most n bytes of GBK ("?" included).
  return Converter("GBK", "UTF-8").convert(utf8, 1, "?", utf8SequenceLength);
}

std::string gbkToUtf8(std::string_view gbk) {
  // One byte becomes at most three (0x80 is the euro sign; a bad byte U+FFFD).
  return Converter("UTF-8", "GBK").convert(gbk, 3, kReplacement, [](std::string_view) {
    return std::size_t{1};
  });
}

std::string withLineBreaks(std::string_view text, std::string_view lineBreak) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += lineBreak;
    } else if (c == '\n') {
      out += lineBreak;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace rfid
