// The log pane: how lines are appended and coloured, clearing, and saving through the real
// save dialog.
#include "ui/log_pane.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <optional>
#include <stdexcept>

using rfid::LogPaneWidget;

namespace {

using rfid::TextColour;

// The text colour of each line; nullopt is the automatic colour. A line whose fragments differ
// in colour is reported as a failure.
std::vector<std::optional<QColor>> lineColours(const LogPaneWidget &pane) {
  std::vector<std::optional<QColor>> result;
  for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
    if (block.text().isEmpty()) continue;
    std::optional<std::optional<QColor>> line;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      std::optional<QColor> colour;
      if (format.hasProperty(QTextFormat::ForegroundBrush)) colour = format.foreground().color();
      if (line && *line != colour)
        ADD_FAILURE() << "mixed colours in " << block.text().toStdString();
      line = colour;
    }
    result.push_back(line.value_or(std::nullopt));
  }
  return result;
}

class LogPaneTest : public testing::Test {
 protected:
  void SetUp() override { savedPalette_ = QApplication::palette(); }
  void TearDown() override { QApplication::setPalette(savedPalette_); }

  static void setHighlight(const QColor &colour) {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, colour);
    QApplication::setPalette(palette);
  }

  LogPaneWidget pane_;

 private:
  QPalette savedPalette_;
};

TEST_F(LogPaneTest, StartsEmptyAndWritesTheFirstLineOnTheFirstLine) {
  EXPECT_TRUE(pane_.document()->isEmpty());
  EXPECT_TRUE(pane_.lines().isEmpty());
  pane_.add("程序开始进入升级状态....");
  EXPECT_EQ(pane_.lines(), QStringList{"程序开始进入升级状态...."});
  EXPECT_EQ(pane_.document()->firstBlock().text(), "程序开始进入升级状态....");
  // The caret stands at the end, below the newest line.
  EXPECT_TRUE(pane_.textCursor().atEnd());
}

TEST_F(LogPaneTest, BreaksTextIntoLines) {
  struct Case {
    std::vector<std::string> appends;
    QStringList lines;
  } cases[] = {
      {{"success\r\n"}, {"success", ""}},
      {{""}, {""}},
      {{"", ""}, {"", ""}},
      {{"", "a"}, {"", "a"}},
      {{"a", "", "b"}, {"a", "", "b"}},
      {{"one\r\ntwo\r\nthree"}, {"one", "two", "three"}},
      {{"cr\rlf\nend"}, {"cr", "lf", "end"}},
      {{"\r\n", "x"}, {"", "", "x"}},
  };
  for (const auto &c : cases) {
    pane_.clear();
    for (const auto &text : c.appends) pane_.add(text);
    EXPECT_EQ(pane_.lines(), c.lines) << "appending " << testing::PrintToString(c.appends);
  }
}

TEST_F(LogPaneTest, ColouredLineThenPlainLine) {
  const QColor highlight = LogPaneWidget::menuHighlightColour();
  pane_.addColoured("success..");
  pane_.add("plain");
  pane_.setColour(TextColour::MenuHighlight);
  pane_.add("first of two");
  pane_.add("second of two");
  pane_.setColour(TextColour::WindowText);
  pane_.add("plain again");
  const std::vector<std::optional<QColor>> expected{highlight, std::nullopt, highlight, highlight,
                                                    std::nullopt};
  EXPECT_EQ(lineColours(pane_), expected);
}

TEST_F(LogPaneTest, HighlightIsReadWhenTheColourIsSet) {
  setHighlight(QColor(200, 10, 20));
  pane_.addColoured("red");
  setHighlight(QColor(10, 20, 200));
  pane_.addColoured("blue");
  pane_.setColour(TextColour::MenuHighlight);
  setHighlight(QColor(10, 200, 20));  // after the colour was set: not used
  pane_.add("still blue");
  const std::vector<std::optional<QColor>> expected{QColor(200, 10, 20), QColor(10, 20, 200),
                                                    QColor(10, 20, 200)};
  EXPECT_EQ(lineColours(pane_), expected);
}

TEST_F(LogPaneTest, TypedTextKeepsItsLineAndTheColourAtTheEnd) {
  pane_.addColoured("coloured");
  QTest::keyClicks(&pane_, "typed");
  pane_.add("next");
  EXPECT_EQ(pane_.lines(), (QStringList{"coloured", "typed", "next"}));
  // What the operator types at the end takes the colour current there: the automatic one
  // after a coloured line.
  const std::vector<std::optional<QColor>> expected{LogPaneWidget::menuHighlightColour(),
                                                    std::nullopt, std::nullopt};
  EXPECT_EQ(lineColours(pane_), expected);

  // Typing on the empty last line, then appending.
  pane_.setColour(TextColour::MenuHighlight);
  QTest::keyClicks(&pane_, "more");
  pane_.add("last");
  EXPECT_EQ(pane_.lines(), (QStringList{"coloured", "typed", "next", "more", "last"}));
  EXPECT_EQ(lineColours(pane_).at(3), LogPaneWidget::menuHighlightColour());
}

// A shown pane lays its new lines out when the window repaints; its text, colours and the
// operator's typing are exact before that, and once it has repainted the newest line is laid
// out and in view.
TEST_F(LogPaneTest, AShownPaneIsExactBeforeItRepaints) {
  pane_.resize(377, 300);
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  QStringList expected;
  for (int i = 0; i < 40; ++i) {
    pane_.add("line " + std::to_string(i));
    expected << QStringLiteral("line %1").arg(i);
    ASSERT_EQ(pane_.lines(), expected) << i;
  }
  EXPECT_EQ(pane_.toPlainText(), expected.join('\n') + '\n');
  pane_.addColoured("coloured");
  QTest::keyClicks(&pane_, "typed");
  pane_.add("next");
  expected << "coloured"
           << "typed"
           << "next";
  EXPECT_EQ(pane_.lines(), expected);
  const std::vector<std::optional<QColor>> colours = lineColours(pane_);
  const std::vector<std::optional<QColor>> last(colours.end() - 3, colours.end());
  EXPECT_EQ(last, (std::vector<std::optional<QColor>>{LogPaneWidget::menuHighlightColour(),
                                                      std::nullopt, std::nullopt}));

  QApplication::processEvents();
  const QTextBlock newest = pane_.document()->lastBlock().previous();
  EXPECT_EQ(newest.text(), "next");
  EXPECT_GT(newest.layout()->lineCount(), 0);
  EXPECT_TRUE(pane_.viewport()->rect().contains(pane_.cursorRect(QTextCursor(newest))));

  pane_.add("held");
  pane_.clear();
  EXPECT_TRUE(pane_.document()->isEmpty());
  pane_.add("new");
  EXPECT_EQ(pane_.lines(), QStringList{"new"});
}

// Counts the queued calls that reach an object.
class QueuedCallCounter : public QObject {
 public:
  explicit QueuedCallCounter(QObject *watched) { watched->installEventFilter(this); }
  int calls = 0;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    calls += event->type() == QEvent::MetaCall;
    return false;
  }
};

// Once the pane has a scroll bar, every layout of new lines changes the bar's range, and the
// scroll area handles that in a queued call to the pane. A line appended before that call
// arrives stays held (its layout waits for the next repaint), while the text is exact at every
// moment; the repaint then lays it out and brings it into view.
TEST_F(LogPaneTest, HeldLinesStayHeldThroughTheScrollBarsQueuedCall) {
  pane_.resize(377, 200);
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  QStringList expected;
  for (int i = 0; i < 60; ++i) {
    pane_.add("line " + std::to_string(i));
    expected << QStringLiteral("line %1").arg(i);
  }
  QApplication::processEvents();
  ASSERT_GT(pane_.verticalScrollBar()->maximum(), 0);
  const QueuedCallCounter counter(&pane_);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Lays the lines out now, as a repaint does: the bar's range changes, a call is queued.
    pane_.add("laid out " + std::to_string(round));
    expected << QStringLiteral("laid out %1").arg(round);
    pane_.viewport()->repaint();
    pane_.add("held " + std::to_string(round));
    expected << QStringLiteral("held %1").arg(round);
    const int before = counter.calls;
    QCoreApplication::sendPostedEvents(&pane_, QEvent::MetaCall);
    ASSERT_GT(counter.calls, before) << "no queued call reached the pane";
    // The empty line below the held one, where the next line goes, is not laid out yet.
    const QTextBlock end = pane_.document()->lastBlock();
    EXPECT_EQ(end.previous().text(), QStringLiteral("held %1").arg(round));
    EXPECT_EQ(end.layout()->lineCount(), 0) << "the queued call laid the held line out";
    EXPECT_EQ(pane_.lines(), expected);
  }
  QApplication::processEvents();
  EXPECT_GT(pane_.document()->lastBlock().layout()->lineCount(), 0);
  const QTextBlock newest = pane_.document()->lastBlock().previous();
  EXPECT_TRUE(pane_.viewport()->rect().contains(pane_.cursorRect(QTextCursor(newest))));
  EXPECT_EQ(pane_.lines(), expected);
}

TEST_F(LogPaneTest, ClearEmptiesTextAndFormatting) {
  pane_.add("old");
  pane_.setColour(TextColour::MenuHighlight);
  pane_.add("old coloured");
  pane_.clear();
  EXPECT_TRUE(pane_.document()->isEmpty());
  pane_.add("new");
  EXPECT_EQ(pane_.lines(), QStringList{"new"});
  EXPECT_EQ(lineColours(pane_), std::vector<std::optional<QColor>>{std::nullopt});
  QTest::keyClicks(&pane_, "typed");
  EXPECT_EQ(lineColours(pane_), (std::vector<std::optional<QColor>>{std::nullopt, std::nullopt}));
}

TEST_F(LogPaneTest, HoldsFarMoreThan64KCharacters) {
  const std::string line(99, 'x');
  for (int i = 0; i < 2000; ++i) pane_.add(line + std::to_string(i % 10));
  const QStringList lines = pane_.lines();
  ASSERT_EQ(lines.size(), 2000);
  EXPECT_EQ(lines.last(), QString::fromStdString(line + "9"));
  EXPECT_GT(pane_.toPlainText().size(), 200000);
}

TEST_F(LogPaneTest, UsesABoldChineseFontOfElevenPixels) {
  const QFont font = pane_.font();
  EXPECT_EQ(font.families().value(0), "黑体");
  EXPECT_TRUE(font.bold());
  EXPECT_EQ(font.pixelSize(), 11);
  // A font with Chinese glyphs is found, also where 黑体 itself is not installed.
  EXPECT_TRUE(font.families().contains(QFontInfo(font).family()))
      << QFontInfo(font).family().toStdString();
  EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x9ED1)));
}

// Text that needs the shaper's rules is drawn shaped: an e typed with the combining acute
// accent after it is drawn as the precomposed é is.
TEST(LogPaneShaping, AnEWithACombiningAccentIsDrawnAsThePrecomposedOne) {
  const auto drawn = [](const QString &typed) {
    LogPaneWidget pane;
    pane.setFocusPolicy(Qt::NoFocus);  // no text cursor in the picture
    pane.resize(160, 60);
    pane.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&pane));
    for (QChar c : typed) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&pane, &press);
      QApplication::sendEvent(&pane, &release);
    }
    EXPECT_EQ(pane.toPlainText(), typed);
    return pane.grab().toImage();
  };
  const QImage composed = drawn(QStringLiteral("e\u0301 x"));
  const QImage precomposed = drawn(QStringLiteral("\u00e9 x"));
  EXPECT_TRUE(composed == precomposed) << "e with U+0301 is drawn otherwise than é";
  EXPECT_FALSE(composed == drawn(QStringLiteral("e x"))) << "the accent is not drawn";
}

TEST_F(LogPaneTest, WrapsAtItsWidthAndKeepsTheSelectionVisibleWithoutFocus) {
  pane_.setGeometry(8, 16, 377, 497);
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  pane_.add(std::string(300, 'w') + " 程序升级成功...");
  QApplication::processEvents();
  EXPECT_GT(pane_.document()->firstBlock().layout()->lineCount(), 1);
  EXPECT_FALSE(pane_.horizontalScrollBar()->isVisible());
  // The newest line is in view.
  for (int i = 0; i < 100; ++i) pane_.add("line " + std::to_string(i));
  QApplication::processEvents();
  EXPECT_GT(pane_.verticalScrollBar()->maximum(), 0);
  QTextCursor newest(pane_.document()->lastBlock().previous());
  EXPECT_EQ(newest.block().text(), "line 99");
  EXPECT_TRUE(pane_.viewport()->rect().contains(pane_.cursorRect(newest)));
  EXPECT_TRUE(pane_.viewport()->rect().contains(pane_.cursorRect()));

  pane_.selectAll();
  pane_.clearFocus();
  ASSERT_FALSE(pane_.hasFocus());
  const QImage image = pane_.viewport()->grab().toImage();
  const QRgb selection = pane_.palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
  int selected = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) selected += image.pixel(x, y) == selection;
  }
  EXPECT_GT(selected, 1000);
}

// Drives the next modal file dialog: once it is the active modal widget, `act` fills it in and
// closes it. Any other modal widget (a question box), or the dialog still open after `act`, is
// a failure; it is closed so that nothing hangs.
class DialogDriver {
 public:
  explicit DialogDriver(std::function<void(QFileDialog &)> act) : act_(std::move(act)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }

  bool acted() const { return acted_; }
  const QStringList &failures() const { return failures_; }

 private:
  void poll() {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (dialog != nullptr && !acted_) {
      acted_ = true;
      // Queued, so that a question box opened by the dialog is seen by the next poll.
      QMetaObject::invokeMethod(
          dialog, [this, dialog] { act_(*dialog); }, Qt::QueuedConnection);
      return;
    }
    failures_ << QStringLiteral("%1 \"%2\" left open")
                     .arg(QLatin1String(modal->metaObject()->className()), modal->windowTitle());
    if (auto *box = qobject_cast<QDialog *>(modal)) {
      box->done(0);
    } else {
      modal->close();
    }
  }

  std::function<void(QFileDialog &)> act_;
  QTimer timer_;
  bool acted_ = false;
  QStringList failures_;
};

// Types the name into the dialog's file name field and presses its Save button.
std::function<void(QFileDialog &)> typeAndSave(const QString &directory, const QString &name) {
  return [directory, name](QFileDialog &dialog) {
    dialog.setDirectory(directory);
    auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
    auto *buttons = dialog.findChild<QDialogButtonBox *>("buttonBox");
    if (edit == nullptr || buttons == nullptr ||
        buttons->button(QDialogButtonBox::Save) == nullptr) {
      ADD_FAILURE() << "the dialog has no file name field or Save button";
      static_cast<QDialog &>(dialog).done(0);
      return;
    }
    // The whole name in one edit: typed key by key, a path lets the dialog's completion move to
    // a folder half-way (it lists folders in the background) and the rest lands there.
    edit->setText(name);
    buttons->button(QDialogButtonBox::Save)->click();
  };
}

class LogPaneSaveTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    pane_.add("程序跳转成功");
    pane_.addColoured("success..03:07:09 PM");
  }

  // Runs "Save" with the driver acting on the dialog; returns the driver's failures.
  QStringList save(std::function<void(QFileDialog &)> act) {
    DialogDriver driver(std::move(act));
    pane_.saveWithDialog(dialog_);
    EXPECT_TRUE(driver.acted()) << "the dialog did not open";
    return driver.failures();
  }

  static QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QStringList files() const { return QDir(dir_.path()).entryList(QDir::Files); }

  QTemporaryDir dir_;
  LogPaneWidget pane_;
  QFileDialog dialog_;
};

TEST_F(LogPaneSaveTest, SetsUpTheSharedDialog) {
  // The send box leaves its own title and filter on the shared dialog.
  dialog_.setWindowTitle("保存接收数据！");
  dialog_.setNameFilter("文本文件(.txt) (*.txt)");
  dialog_.setDefaultSuffix("txt");
  QString shownTitle, shownFilter;
  const QStringList failures = save([&](QFileDialog &dialog) {
    shownTitle = dialog.windowTitle();
    if (auto *combo = dialog.findChild<QComboBox *>("fileTypeCombo")) {
      shownFilter = combo->currentText();
    }
    dialog.reject();
  });
  EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
  EXPECT_EQ(shownTitle, "Save as！");
  EXPECT_EQ(shownFilter, "text(.txt)");
  // The settings stay on the dialog.
  EXPECT_EQ(dialog_.windowTitle(), "Save as！");
  EXPECT_EQ(dialog_.nameFilters(), QStringList{"text(.txt) (*.txt)"});
  EXPECT_TRUE(dialog_.defaultSuffix().isEmpty());
  EXPECT_EQ(dialog_.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(dialog_.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_TRUE(dialog_.testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(LogPaneSaveTest, WritesRichTextToTheNameAsTyped) {
  for (const QString name : {"log.txt", "log", "log.rtf"}) {
    const QStringList failures = save(typeAndSave(dir_.path(), name));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
    const QByteArray written = contents(dir_.filePath(name));
    EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi")) << name.toStdString();
    EXPECT_EQ(written.toStdString(), pane_.toRtf().toStdString()) << name.toStdString();
  }
  EXPECT_EQ(files(), (QStringList{"log", "log.rtf", "log.txt"}));
}

TEST_F(LogPaneSaveTest, WritesAnEmptyPane) {
  pane_.clear();
  const QStringList failures = save(typeAndSave(dir_.path(), "empty.txt"));
  EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
  const QByteArray written = contents(dir_.filePath("empty.txt"));
  EXPECT_TRUE(written.startsWith("{\\rtf1\\ansi"));
  EXPECT_TRUE(written.contains("{\\fonttbl"));
  EXPECT_TRUE(written.trimmed().endsWith('}'));
}

TEST_F(LogPaneSaveTest, ReplacesAnExistingFileWithoutAsking) {
  {
    QFile old(dir_.filePath("log.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'o'));
  }
  const QStringList failures = save(typeAndSave(dir_.path(), "log.txt"));
  EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
  EXPECT_EQ(contents(dir_.filePath("log.txt")).toStdString(), pane_.toRtf().toStdString());
}

TEST_F(LogPaneSaveTest, CancelledWritesNothing) {
  const QString before = pane_.toHtml();
  const QStringList failures = save([this](QFileDialog &dialog) {
    dialog.setDirectory(dir_.path());
    dialog.selectFile("log.txt");
    dialog.reject();
  });
  EXPECT_TRUE(failures.isEmpty()) << failures.join("; ").toStdString();
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(pane_.toHtml(), before);
}

TEST_F(LogPaneSaveTest, UncreatableFileThrowsWithItsName) {
  const QString path = dir_.filePath("missing/log.txt");
  const QString before = pane_.toHtml();
  std::string message;
  {
    DialogDriver driver(typeAndSave(dir_.path(), path));
    try {
      pane_.saveWithDialog(dialog_);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &error) {
      message = error.what();
    }
    EXPECT_TRUE(driver.failures().isEmpty()) << driver.failures().join("; ").toStdString();
  }
  EXPECT_NE(message.find(QDir::toNativeSeparators(path).toStdString()), std::string::npos)
      << message;
  EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
  EXPECT_EQ(pane_.toHtml(), before);
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LogPaneSaveTest, SaveRtfReportsAFileThatCannotBeCreated) {
  // A directory or a named pipe in place of the file: refused, the pipe never opened (which
  // would hold the window until something read it).
  const QString pipe = dir_.filePath("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  for (const QString &target : {dir_.path(), pipe}) {
    try {
      pane_.saveRtf(target);
      ADD_FAILURE() << "no error for " << target.toStdString();
    } catch (const std::runtime_error &error) {
      EXPECT_EQ(std::string(error.what()).rfind("Cannot create file \"" + target.toStdString(), 0),
                0u)
          << error.what();
    }
  }
  // A path below a plain file.
  QFile plain(dir_.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  try {
    pane_.saveRtf(dir_.filePath("plain/log.txt"));
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error &error) {
    EXPECT_NE(std::string(error.what()).find("plain/log.txt"), std::string::npos) << error.what();
  }
}

}  // namespace
