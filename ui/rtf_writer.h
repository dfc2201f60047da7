// A small Rich Text Format writer: paragraphs of text runs, each with its font, size, style and
// text colour, written as an RTF 1 document that word processors read back.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rfid::rtf {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  auto operator<=>(const Colour &) const = default;
};

// The character set a font is declared with in the font table (RTF \fcharsetN).
enum class Charset : int { Ansi = 0, Default = 1, Gb2312 = 134 };

struct Font {
  std::u16string family;
  Charset charset = Charset::Default;
  auto operator<=>(const Font &) const = default;
};

// A stretch of text in one format. The text holds no paragraph breaks: a tab, a line separator
// (U+2028) and a no-break space are written as their RTF control words, other control
// characters and object placeholders (U+FFFC) are left out.
struct Run {
  std::u16string text;
  Font font;
  int halfPoints = 24;  // font size in half points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::optional<Colour> colour;  // none: the reader's automatic text colour
};

struct Paragraph {
  std::vector<Run> runs;
};

struct Document {
  Font defaultFont;            // the first entry of the font table, \deff0
  int defaultHalfPoints = 24;  // the size of text outside the runs
  // Each paragraph but the last ends with \par; a last paragraph without runs is an empty line
  // the document ends on.
  std::vector<Paragraph> paragraphs;
};

// The document as RTF: \rtf1\ansi with a font table and a colour table (entry 0 is the automatic
// colour), every run in its own group with \fN, \fsN, \cfN and its styles. Printable ASCII is
// written as it is with backslashes and braces escaped; every other character as \uN? with N
// the signed 16-bit value of each UTF-16 code unit (a character beyond the basic plane as its
// surrogate pair) and "?" for readers without Unicode. A ";" in a font name is written as \'3b.
std::string write(const Document &document);

// The same document written in one pass into one buffer, for text too long to copy into a
// Document first: formats are declared as the text comes to them, the runs and paragraph breaks
// are appended in order, and the header with the font and colour tables, which comes first in
// the document, is written once every format is known.
class Writer {
 public:
  Writer(Font defaultFont, int defaultHalfPoints);
  // Declares the format of a run (its text is not used); returns the number run() takes.
  int declare(const Run &format);
  // Appends the header with the font and colour tables of every format declared so far.
  void header(std::string &out) const;
  // A run of text in a declared format; an empty text writes nothing.
  void run(std::string &out, int format, std::u16string_view text) const;
  static void paragraphBreak(std::string &out);
  static void end(std::string &out);

 private:
  std::vector<Font> fonts_;
  std::vector<Colour> colours_;
  std::vector<std::string> runStarts_;  // "{\fN\fsN...\cfN " of each declared format
  int defaultHalfPoints_;
};

}  // namespace rfid::rtf
