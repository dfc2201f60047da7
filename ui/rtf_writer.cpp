#include "ui/rtf_writer.h"

#include <algorithm>
#include <cstdint>

namespace rfid::rtf {
namespace {

// Appends a UTF-16 text with RTF escapes.
void appendText(std::string &out, const std::u16string &text) {
  for (char16_t unit : text) {
    switch (unit) {
      case u'\\':
        out += "\\\\";
        continue;
      case u'{':
        out += "\\{";
        continue;
      case u'}':
        out += "\\}";
        continue;
      case u'\t':
        out += "\\tab ";
        continue;
      case u'\u2028':
        out += "\\line ";
        continue;
      case u'\u00a0':
        out += "\\~";
        continue;
      case u'\ufffc':
        continue;
      default:
        break;
    }
    if (unit < 0x20 || unit == 0x7f) continue;
    if (unit < 0x7f) {
      out += static_cast<char>(unit);
      continue;
    }
    // \uN takes a signed 16-bit number: code units above 0x7FFF are written negative.
    const auto value = static_cast<std::int16_t>(unit);
    out += "\\u";
    out += std::to_string(value);
    out += '?';
  }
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

std::string write(const Document &document) {
  std::vector<Font> fonts{document.defaultFont};
  std::vector<Colour> colours;
  std::string body;
  for (std::size_t p = 0; p < document.paragraphs.size(); ++p) {
    for (const Run &run : document.paragraphs[p].runs) {
      if (run.text.empty()) continue;
      body += "{\\f";
      body += std::to_string(indexOf(fonts, run.font));
      body += "\\fs";
      body += std::to_string(run.halfPoints);
      if (run.bold) body += "\\b";
      if (run.italic) body += "\\i";
      if (run.underline) body += "\\ul";
      if (run.strikeOut) body += "\\strike";
      body += "\\cf";
      // Entry 0 of the colour table is the automatic colour.
      body += std::to_string(run.colour ? indexOf(colours, *run.colour) + 1 : 0);
      body += ' ';
      appendText(body, run.text);
      body += '}';
    }
    if (p + 1 < document.paragraphs.size()) body += "\\par\r\n";
  }

  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\r\n{\\fonttbl";
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    out += "{\\f";
    out += std::to_string(f);
    out += "\\fnil\\fcharset";
    out += std::to_string(static_cast<int>(fonts[f].charset));
    out += ' ';
    appendFontName(out, fonts[f].family);
    out += ";}";
  }
  out += "}\r\n{\\colortbl ;";
  for (const Colour &colour : colours) {
    out += "\\red" + std::to_string(colour.red) + "\\green" + std::to_string(colour.green) +
           "\\blue" + std::to_string(colour.blue) + ';';
  }
  out += "}\r\n\\pard\\plain\\f0\\fs";
  out += std::to_string(document.defaultHalfPoints);
  out += "\r\n";
  out += body;
  out += "}\r\n";
  return out;
}

}  // namespace rfid::rtf
