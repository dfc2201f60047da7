#include "core/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace rfid {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// What stands in the output for input bytes that the conversion does not take.
struct Substitution {
  std::size_t taken;  // input bytes, at least one
  std::string text;   // at most as long as the bytes taken times the call's growth
};

// Code page 936's user-defined areas, which glibc's GBK lacks. The system maps them, in this
// order, onto the private-use characters from U+E000: AAA1-AFFE and F8A1-FEFE (lead bytes
// AA-AF and F8-FE, trail bytes A1-FE, 94 to a lead byte), U+E000-U+E4C5; then A140-A7A0 (lead
// bytes A1-A7, trail bytes 40-7E and 80-A0, 96 to a lead byte), U+E4C6-U+E765.
constexpr char32_t kUserAreaFirst = 0xE000;
constexpr char32_t kLowUserAreaFirst = 0xE4C6;
constexpr char32_t kUserAreaLast = 0xE765;

// The private-use character of a byte pair in a user-defined area.
std::optional<char32_t> userDefinedCharacter(unsigned char lead, unsigned char trail) {
  if (trail >= 0xA1 && trail <= 0xFE) {
    if (lead >= 0xAA && lead <= 0xAF) return kUserAreaFirst + (lead - 0xAA) * 94 + (trail - 0xA1);
    if (lead >= 0xF8 && lead <= 0xFE)
      return kUserAreaFirst + (6 + lead - 0xF8) * 94 + (trail - 0xA1);
  }
  if (lead >= 0xA1 && lead <= 0xA7 && trail >= 0x40 && trail <= 0xA0 && trail != 0x7F)
    return kLowUserAreaFirst + (lead - 0xA1) * 96 + (trail - (trail < 0x7F ? 0x40 : 0x41));
  return std::nullopt;
}

// The byte pair of a private-use character that a user-defined area holds.
std::optional<std::string> userDefinedBytes(char32_t c) {
  if (c < kUserAreaFirst || c > kUserAreaLast) return std::nullopt;
  unsigned lead;
  unsigned trail;
  if (c < kLowUserAreaFirst) {
    const unsigned index = c - kUserAreaFirst;
    lead = index / 94 < 6 ? 0xAA + index / 94 : 0xF8 + index / 94 - 6;
    trail = 0xA1 + index % 94;
  } else {
    const unsigned index = c - kLowUserAreaFirst;
    lead = 0xA1 + index / 96;
    trail = index % 96 < 63 ? 0x40 + index % 96 : 0x41 + index % 96;
  }
  return std::string{static_cast<char>(lead), static_cast<char>(trail)};
}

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

  // Converts text; at each sequence that the conversion cannot take, appends what
  // substitute(the rest of the text) gives and goes on after the bytes it took. An incomplete
  // sequence at the end becomes fallback.
  template <class Substitute>
  std::string convert(std::string_view text, std::size_t maxGrowth, std::string_view fallback,
                      Substitute substitute) {
    // Every byte of the input becomes at most maxGrowth bytes of output.
    std::string out(text.size() * maxGrowth + fallback.size(), '\0');
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char *to = out.data();
    std::size_t toLeft = out.size();
    while (inLeft > 0) {
      if (iconv(cd_, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1)) break;
      if (errno != EILSEQ && errno != EINVAL) {
        throw std::runtime_error("Text conversion failed");
      }
      // EILSEQ: a sequence the conversion does not hold; EINVAL: an incomplete one at the end.
      const Substitution instead = errno == EINVAL ? Substitution{inLeft, std::string(fallback)}
                                                   : substitute(std::string_view(in, inLeft));
      instead.text.copy(to, instead.text.size());
      to += instead.text.size();
      toLeft -= instead.text.size();
      in += instead.taken;
      inLeft -= instead.taken;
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
  return Converter("GBK", "UTF-8").convert(utf8, 1, "?", [](std::string_view rest) {
    const std::size_t length = utf8SequenceLength(rest);
    // A private-use character is three bytes, E0-EF and two continuation bytes.
    if (length == 3 && (static_cast<unsigned char>(rest[0]) & 0xF0) == 0xE0) {
      const char32_t c = (static_cast<char32_t>(rest[0] & 0x0F) << 12) |
                         (static_cast<char32_t>(rest[1] & 0x3F) << 6) |
                         static_cast<char32_t>(rest[2] & 0x3F);
      if (auto bytes = userDefinedBytes(c)) return Substitution{length, std::move(*bytes)};
    }
    return Substitution{length, "?"};
  });
}

std::string gbkToUtf8(std::string_view gbk) {
  // One byte becomes at most three (0x80 is the euro sign; a bad byte U+FFFD).
  return Converter("UTF-8", "GBK").convert(gbk, 3, kReplacement, [](std::string_view rest) {
    if (rest.size() >= 2) {
      if (const auto c = userDefinedCharacter(static_cast<unsigned char>(rest[0]),
                                              static_cast<unsigned char>(rest[1]))) {
        // U+E000 to U+E765 in UTF-8: EE, then two continuation bytes.
        return Substitution{2, std::string{static_cast<char>(0xE0 | (*c >> 12)),
                                           static_cast<char>(0x80 | ((*c >> 6) & 0x3F)),
                                           static_cast<char>(0x80 | (*c & 0x3F))}};
      }
    }
    return Substitution{1, std::string(kReplacement)};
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
