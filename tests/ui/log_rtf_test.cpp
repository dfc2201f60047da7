// The saved log's rich text: the writer's escapes and tables, and the pane's documents read back
// by a real word processor (LibreOffice, run headless).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPalette>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QUrl>
#include <map>
#include <string>

#include "ui/log_pane.h"
#include "ui/rtf_writer.h"

using rfid::LogPaneWidget;

namespace {

namespace rtf = rfid::rtf;

// Counts the braces that open and close groups, leaving escaped ones out; -1 when a group closes
// that was not open.
int openGroups(const std::string &text) {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}' && --depth < 0) {
      return -1;
    }
  }
  return depth;
}

// One plain line and one in the highlight colour, with the highlight set to #123456 meanwhile.
void fillPlainAndColoured(LogPaneWidget &pane) {
  // The palette is restored after both lines are added; the coloured line keeps the colour that
  // was current when it was added.
  const QPalette saved = QApplication::palette();
  QPalette palette = saved;
  // 0x12, 0x34 and 0x56 appear as \red18\green52\blue86 in the colour table and as #123456 once
  // read back.
  palette.setColor(QPalette::Highlight, QColor(0x12, 0x34, 0x56));
  QApplication::setPalette(palette);
  pane.add("plain");
  pane.addColoured("coloured");
  QApplication::setPalette(saved);
}

// Each case writes a one-run document and looks for the escaped text between the space that ends
// the run's control words and its closing brace; for example U+9ED1 is 40657, and 40657 - 65536
// gives -24879, while U+1F600 becomes the surrogates D83D and DE00, written as -10179 and -8704.
// In the last case tab becomes \tab, U+2028 \line, U+00A0 \~, and U+FFFC and U+0001 are dropped.
TEST(RtfWriter, EscapesText) {
  struct Case {
    std::u16string text;
    std::string written;
  } cases[] = {
      {u"plain text 0-9", "plain text 0-9"},
      {u"C:\\dir\\{name}", "C:\\\\dir\\\\\\{name\\}"},
      {u"\u4e2d", "\\u20013?"},                   // below U+8000: positive
      {u"\u9ed1", "\\u-24879?"},                  // above U+7FFF: the signed 16-bit value
      {u"\u00e9\u007f\u0080", "\\u233?\\u128?"},  // DEL is left out
      {u"\U0001F600", "\\u-10179?\\u-8704?"},     // beyond the basic plane: surrogate pair
      {u"a\tb\u2028c\u00a0d\ufffce\u0001", "a\\tab b\\line c\\~de"},
  };
  for (const auto &c : cases) {
    rtf::Document document;
    // The paragraphs hold one paragraph whose run list holds the one run.
    document.paragraphs = {{{rtf::Run{.text = c.text}}}};
    const std::string written = rtf::write(document);
    EXPECT_NE(written.find(" " + c.written + "}"), std::string::npos)
        << c.written << " not in " << written;
    EXPECT_EQ(openGroups(written), 0) << written;
  }
}

TEST(RtfWriter, WritesFontAndColourTables) {
  // Gb2312 is written as \fcharset134 and Default as \fcharset1.
  const rtf::Font hei{u"\u9ed1\u4f53", rtf::Charset::Gb2312};
  const rtf::Font arial{u"Arial", rtf::Charset::Default};
  // The second paragraph's runs set no size and are written with \fs24, not the document's 16, so
  // a run's size does not fall back to defaultHalfPoints.
  rtf::Document document{.defaultFont = hei, .defaultHalfPoints = 16, .paragraphs = {}};
  // Fonts and colours are numbered in the order of first use: hei is \f0 and Arial \f1; red
  // becomes \cf1 and blue \cf2, red again reuses \cf1, and a run with no colour gets \cf0, the
  // automatic entry at the head of the colour table.
  document.paragraphs = {
      {{rtf::Run{.text = u"red",
                 .font = hei,
                 .halfPoints = 16,
                 .bold = true,
                 .colour = rtf::Colour{255, 0, 0}},
        rtf::Run{.text = u"auto", .font = arial, .halfPoints = 20}}},
      {{rtf::Run{.text = u"blue", .font = hei, .colour = rtf::Colour{0, 0, 255}},
        rtf::Run{.text = u"red again", .font = hei, .colour = rtf::Colour{255, 0, 0}}}},
      {},
  };
  const std::string written = rtf::write(document);
  EXPECT_EQ(written.rfind("{\\rtf1\\ansi", 0), 0u) << written;
  EXPECT_NE(written.find("{\\fonttbl{\\f0\\fnil\\fcharset134 \\u-24879?\\u20307?;}"
                         "{\\f1\\fnil\\fcharset1 Arial;}}"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("{\\f0\\fs16\\b\\cf1 red}{\\f1\\fs20\\cf0 auto}\\par"), std::string::npos)
      << written;
  EXPECT_NE(written.find("{\\f0\\fs24\\cf2 blue}{\\f0\\fs24\\cf1 red again}\\par"),
            std::string::npos)
      << written;
  EXPECT_EQ(openGroups(written), 0) << written;
}

// A semicolon ends an entry in the font table, so one inside a name is written as \'3b; braces and
// backslashes are escaped as in text.
TEST(RtfWriter, EscapesFontNames) {
  const struct {
    std::u16string family;
    std::string written;
  } cases[] = {
      {u"Semi;Colon Sans", "Semi\\'3bColon Sans;}"},
      {u";\u9ed1;\u4f53;", "\\'3b\\u-24879?\\'3b\\u20307?\\'3b;}"},
      {u"A{b}\\", "A\\{b\\}\\\\;}"},
  };
  for (const auto &c : cases) {
    const rtf::Document document{.defaultFont = {c.family, rtf::Charset::Default},
                                 .defaultHalfPoints = 24,
                                 .paragraphs = {}};
    const std::string written = rtf::write(document);
    EXPECT_NE(written.find("{\\fonttbl{\\f0\\fnil\\fcharset1 " + c.written + "}"),
              std::string::npos)
        << c.written << " not in " << written;
    EXPECT_EQ(openGroups(written), 0) << written;
  }
}

// An empty document still gets a font entry and a colour table holding only the automatic entry,
// and no paragraph mark.
TEST(RtfWriter, WritesAnEmptyDocument) {
  const std::string written = rtf::write(rtf::Document{});
  EXPECT_EQ(written.rfind("{\\rtf1\\ansi", 0), 0u) << written;
  EXPECT_NE(written.find("{\\fonttbl{\\f0"), std::string::npos) << written;
  EXPECT_NE(written.find("{\\colortbl ;}"), std::string::npos) << written;
  EXPECT_EQ(written.find("\\par\r\n"), std::string::npos) << written;
  EXPECT_EQ(openGroups(written), 0) << written;
}

// The pane's font is 黑体, bold and 11 pixels, written as \fs16, that is 16 half-points or 8 points;
// the plain line gets \cf0 and the coloured one \cf1.
TEST(LogPaneRtf, DescribesThePaneFontAndColours) {
  LogPaneWidget pane;
  fillPlainAndColoured(pane);
  const std::string written = pane.toRtf().toStdString();
  // 黑体 with the GB2312 character set, bold, 8 points.
  EXPECT_NE(written.find("{\\fonttbl{\\f0\\fnil\\fcharset134 \\u-24879?\\u20307?;}}"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("{\\colortbl ;\\red18\\green52\\blue86;}"), std::string::npos) << written;
  EXPECT_NE(written.find("{\\f0\\fs16\\b\\cf0 plain}\\par"), std::string::npos) << written;
  EXPECT_NE(written.find("{\\f0\\fs16\\b\\cf1 coloured}\\par"), std::string::npos) << written;
}

// Runs LibreOffice headless with a private profile to convert the files into `format`; returns
// its messages when it fails.
QString convertWithLibreOffice(const QString &soffice, const QString &format,
                               const QStringList &files, const QString &outDir,
                               const QString &profileDir) {
  QProcess process;
  // Merged channels let readAll return both output streams for the failure message.
  process.setProcessChannelMode(QProcess::MergedChannels);
  // The profile is passed as a file URL to a temporary directory, so the run starts from an empty
  // profile rather than the user's.
  QStringList arguments{"-env:UserInstallation=" + QUrl::fromLocalFile(profileDir).toString(),
                        "--headless",
                        "--norestore",
                        "--convert-to",
                        format,
                        "--outdir",
                        outDir};
  arguments += files;
  process.start(soffice, arguments);
  // It gets 30 s to start and 240 s to finish; on timeout it is killed and waited for up to 5 s
  // before the error is returned.
  if (!process.waitForStarted(30000)) return "soffice did not start: " + process.errorString();
  if (!process.waitForFinished(240000)) {
    process.kill();
    process.waitForFinished(5000);
    return "soffice did not finish";
  }
  // A crash and a nonzero exit code both count as failure.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    return "soffice failed: " + QString::fromLocal8Bit(process.readAll());
  }
  // An empty string means success; callers test it with isEmpty.
  return {};
}

QString readUtf8(const QString &path) {
  QFile file(path);
  // A missing output yields a marker holding the path, which never equals an expected text, so the
  // failure shows the file.
  if (!file.open(QIODevice::ReadOnly)) return "<missing " + path + ">";
  QByteArray bytes = file.readAll();
  // Strips a leading UTF-8 byte order mark so the text compares equal to the expected strings.
  if (bytes.startsWith("\xef\xbb\xbf")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes);
}

class LibreOfficeReadBack : public testing::Test {
 protected:
  void SetUp() override {
    soffice_ = QStandardPaths::findExecutable("soffice");
    // GTEST_SKIP returns from SetUp, and the test body is then skipped.
    if (soffice_.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(profile_.isValid());
  }

  // Saves each pane to <name>.rtf and converts them all in one run; returns the converted
  // files' text by name.
  std::map<QString, QString> convert(const std::map<QString, LogPaneWidget *> &panes,
                                     const QString &format, const QString &extension) {
    QStringList files;
    // All panes are saved first and then converted in a single soffice run.
    for (const auto &[name, pane] : panes) {
      files << dir_.filePath(name + ".rtf");
      pane->saveRtf(files.last());
    }
    const QString out = dir_.filePath("out");
    const QString error = convertWithLibreOffice(soffice_, format, files, out, profile_.path());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    std::map<QString, QString> result;
    // Each output is named after its input's base name with the new extension, in the out
    // directory.
    for (const auto &entry : panes) {
      result[entry.first] = readUtf8(out + "/" + entry.first + "." + extension);
    }
    return result;
  }

  QString soffice_;
  QTemporaryDir dir_;
  QTemporaryDir profile_;
};

TEST_F(LibreOfficeReadBack, ReadsTheExactText) {
  LogPaneWidget chinese;
  chinese.add("程序升级成功...");
  chinese.add("黑体 \xe9\xbb\x91 中 é ASCII ~");  // U+9ED1 above U+7FFF, U+4E2D below
  chinese.add("\xf0\x9f\x98\x80 beyond the basic plane");

  LogPaneWidget escapes;
  escapes.add("C:\\dir\\{name}\\");
  escapes.add("{}{{}}\\\\");

  LogPaneWidget lines;
  lines.add("程序开始进入升级状态....");
  lines.addColoured("success..03:07:09 PM");
  // The trailing line break leaves an empty line, and add("") adds another, which gives
  // "success\n\n\n" before "one" in the expected text.
  lines.add("success\r\n");
  lines.add("");
  lines.setColour(rfid::TextColour::MenuHighlight);
  lines.add("one\r\ntwo");
  lines.setColour(rfid::TextColour::WindowText);
  lines.add("tab\there");

  LogPaneWidget typed;
  typed.add("appended");
  QTest::keyClicks(&typed, "typed ");
  // A single key press carrying two characters inserts both at once after the typed text.
  QKeyEvent typing(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "输入");
  QApplication::sendEvent(&typed, &typing);

  LogPaneWidget empty;
  // An empty pane and a cleared one are both expected to read back as a single newline.
  LogPaneWidget cleared;
  cleared.add("gone");
  cleared.clear();

  // Each expected line ends with a newline, including the last.
  const std::map<QString, QString> expected{
      {"chinese", "程序升级成功...\n黑体 黑 中 é ASCII ~\n\U0001F600 beyond the basic plane\n"},
      {"escapes", "C:\\dir\\{name}\\\n{}{{}}\\\\\n"},
      {"lines",
       "程序开始进入升级状态....\nsuccess..03:07:09 PM\nsuccess\n\n\none\ntwo\ntab\there\n"},
      {"typed", "appended\ntyped 输入\n"},
      {"empty", "\n"},
      {"cleared", "\n"},
  };
  const auto texts = convert({{"chinese", &chinese},
                              {"escapes", &escapes},
                              {"lines", &lines},
                              {"typed", &typed},
                              {"empty", &empty},
                              {"cleared", &cleared}},
                             "txt:Text (encoded):UTF8", "txt");
  for (const auto &[name, text] : expected) {
    EXPECT_EQ(texts.at(name).toStdString(), text.toStdString()) << name.toStdString();
  }
}

TEST_F(LibreOfficeReadBack, ReadsTheFontAndColours) {
  LogPaneWidget pane;
  fillPlainAndColoured(pane);

  const QString document = convert({{"pane", &pane}}, "fodt", "fodt").at("pane");
  // The flat XML document must carry the colour set by fillPlainAndColoured, and 8pt from \fs16.
  EXPECT_TRUE(document.contains("fo:color=\"#123456\"")) << document.toStdString();
  EXPECT_TRUE(document.contains("style:font-name=\"黑体\"")) << document.toStdString();
  EXPECT_TRUE(document.contains("fo:font-weight=\"bold\"")) << document.toStdString();
  EXPECT_TRUE(document.contains("fo:font-size=\"8pt\"")) << document.toStdString();
}

TEST_F(LibreOfficeReadBack, ReadsAFontNameWithASemicolon) {
  // Pasted rich text in a font whose name holds ";", then a line in the pane's own font.
  LogPaneWidget pane;
  // Text is inserted straight through a cursor with its own format, bypassing add, so that one run
  // is in a font other than the pane's.
  QTextCursor cursor(pane.document());
  QTextCharFormat pasted;
  pasted.setFontFamilies({QStringLiteral("Semi;Colon Sans")});
  cursor.insertText(QStringLiteral("pasted"), pasted);
  pane.add("own font");

  const QString document = convert({{"pane", &pane}}, "fodt", "fodt").at("pane");
  // The word processor takes ";" in a font name to separate alternative families: it keeps the
  // whole name, as its first family and the one after it.
  EXPECT_TRUE(document.contains("svg:font-family=\"Semi, &apos;Colon Sans&apos;\""))
      << document.toStdString();
  EXPECT_TRUE(document.contains("style:font-name=\"黑体\"")) << document.toStdString();
  EXPECT_TRUE(document.contains(">pasted</text:span>")) << document.toStdString();
  EXPECT_TRUE(document.contains(">own font</text:span>")) << document.toStdString();
}

}  // namespace
