/*
 * Turns a Document into RTF in two passes: write() first declares each non-empty run's format with
 * a Writer, which collects distinct fonts and colours into its tables and keeps each run's opening
 * control words by declaration number. It then writes the header, each run by that number and the
 * paragraph breaks into one reserved string, escaping text in place into room grown for the
 * longest escape.
 */
#include "ui/rtf_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

namespace rfid::rtf {
namespace {

// An int takes at most eleven characters, so sixteen always suffice; -12 appends "-12".
void appendNumber(std::string &out, int value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// The longest escape a UTF-16 code unit takes: \u-32768? is 9 bytes.
constexpr std::size_t kMostPerUnit = 9;

// Writes a UTF-16 text with RTF escapes at p, which has room for kMostPerUnit bytes a unit;
// returns the end.
char *writeText(char *p, std::u16string_view text) {
  // Copies with no room check: the caller grows the buffer by kMostPerUnit bytes a unit, which
  // covers the longest write.
  const auto put = [&p](std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    p += s.size();
  };
  for (char16_t unit : text) {
    switch (unit) {
      case u'\\':
        put("\\\\");
        continue;
      case u'{':
        put("\\{");
        continue;
      case u'}':
        put("\\}");
        continue;
      case u'\t':
        put("\\tab ");
        continue;
      case u'\u2028':
        put("\\line ");
        continue;
      case u'\u00a0':
        put("\\~");
        continue;
      case u'\ufffc':
        continue;
      default:
        break;
    }
    // Other control characters, CR and LF among them, and DEL are dropped, so a line break inside
    // a run leaves no trace.
    if (unit < 0x20 || unit == 0x7f) continue;
    if (unit < 0x7f) {
      *p++ = static_cast<char>(unit);
      continue;
    }
    // \uN takes a signed 16-bit number: code units above 0x7FFF are written negative.
    put("\\u");
    p = std::to_chars(p, p + 6, static_cast<std::int16_t>(unit)).ptr;
    *p++ = '?';
  }
  return p;
}

// Appends a UTF-16 text with RTF escapes.
void appendText(std::string &out, std::u16string_view text) {
  const std::size_t start = out.size();
  // Grows by the worst case, writes in place and trims: "a{" grows the string by 18 bytes and
  // keeps the 3 of "a\{".
  out.resize(start + kMostPerUnit * text.size());
  char *end = writeText(out.data() + start, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

// Appends a font name: as text, with each semicolon, which would end the font's entry in the
// font table, written as its hexadecimal escape.
void appendFontName(std::string &out, const std::u16string &name) {
  std::size_t start = 0;
  for (std::size_t semicolon; (semicolon = name.find(u';', start)) != std::u16string::npos;
       start = semicolon + 1) {
    appendText(out, name.substr(start, semicolon - start));
    out += "\\'3b";
  }
  appendText(out, name.substr(start));
}

// A linear search, and an absent value is appended, so positions stay in first-use order and match
// the numbers the header gives each entry.
template <typename T>
int indexOf(std::vector<T> &table, const T &value) {
  auto it = std::find(table.begin(), table.end(), value);
  if (it == table.end()) {
    table.push_back(value);
    return static_cast<int>(table.size() - 1);
  }
  return static_cast<int>(it - table.begin());
}

}  // namespace

Writer::Writer(Font defaultFont, int defaultHalfPoints)
    : fonts_{std::move(defaultFont)}, defaultHalfPoints_(defaultHalfPoints) {}

// Every call adds an entry, even for a format declared before, so the third call returns 2.
int Writer::declare(const Run &format) {
  std::string start = "{\\f";
  appendNumber(start, indexOf(fonts_, format.font));
  start += "\\fs";
  appendNumber(start, format.halfPoints);
  if (format.bold) start += "\\b";
  if (format.italic) start += "\\i";
  if (format.underline) start += "\\ul";
  if (format.strikeOut) start += "\\strike";
  start += "\\cf";
  // Entry 0 of the colour table is the automatic colour.
  appendNumber(start, format.colour ? indexOf(colours_, *format.colour) + 1 : 0);
  // The blank ends the last control word, so text that starts with a digit or letter is not read
  // as part of \cfN.
  start += ' ';
  runStarts_.push_back(std::move(start));
  return static_cast<int>(runStarts_.size() - 1);
}

void Writer::header(std::string &out) const {
  out += "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n{\\fonttbl";
  for (std::size_t f = 0; f < fonts_.size(); ++f) {
    out += "{\\f";
    appendNumber(out, static_cast<int>(f));
    out += "\\fnil\\fcharset";
    appendNumber(out, static_cast<int>(fonts_[f].charset));
    out += ' ';
    appendFontName(out, fonts_[f].family);
    out += ";}";
  }
  // The empty first entry is the automatic colour that \cf0 names, hence the +1 in declare.
  out += "}\r\n{\\colortbl ;";
  for (const Colour &colour : colours_) {
    out += "\\red";
    appendNumber(out, colour.red);
    out += "\\green";
    appendNumber(out, colour.green);
    out += "\\blue";
    appendNumber(out, colour.blue);
    out += ';';
  }
  out += "}\r\n\\pard\\plain\\f0\\fs";
  appendNumber(out, defaultHalfPoints_);
  out += "\r\n";
}

void Writer::run(std::string &out, int format, std::u16string_view text) const {
  if (text.empty()) return;
  // format must be a number that declare returned.
  out += runStarts_[static_cast<std::size_t>(format)];
  appendText(out, text);
  out += '}';
}

void Writer::paragraphBreak(std::string &out) { out += "\\par\r\n"; }

void Writer::end(std::string &out) { out += "}\r\n"; }

std::string write(const Document &document) {
  Writer writer(document.defaultFont, document.defaultHalfPoints);
  std::vector<int> formats;
  std::size_t textUnits = 0;
  for (const Paragraph &paragraph : document.paragraphs) {
    for (const Run &run : paragraph.runs) {
      // Empty runs are skipped here just as in the writing loop below, so the declared formats
      // line up one to one with the runs written.
      if (run.text.empty()) continue;
      formats.push_back(writer.declare(run));
      textUnits += run.text.size();
    }
  }
  std::string out;
  out.reserve(256 + 4 * textUnits + 32 * formats.size() + 8 * document.paragraphs.size());
  writer.header(out);
  auto format = formats.begin();
  for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
    for (const Run &run : document.paragraphs[p].runs) {
      if (!run.text.empty()) writer.run(out, *format++, run.text);
    }
    if (p + 1 < document.paragraphs.size()) Writer::paragraphBreak(out);
  }
  Writer::end(out);
  return out;
}

}  // namespace rfid::rtf
