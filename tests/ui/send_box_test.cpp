// The hidden send box, end to end: the memo's hex text sent as raw bytes through usb.so to the
// simulated reader, its text loaded and saved through the real file dialogs in the system's
// code page with CR LF line breaks, the dialogs' titles and filter, file errors, and clear.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "support/modal_driver.h"
#include "support/qt_print.h"
#include "ui/upgrade_window.h"

namespace {

using namespace e2e;

class SendBox : public UpgradeWindowTest {
 public:
  void SetUp() override {
    UpgradeWindowTest::SetUp();
    // The operator cannot reach the group; the test enables it to click its buttons.
    window().GroupBox15->setEnabled(true);
    for (QWidget *w :
         {static_cast<QWidget *>(window().Button8), static_cast<QWidget *>(window().Button11),
          static_cast<QWidget *>(window().Button13), static_cast<QWidget *>(window().Button12)}) {
      w->setEnabled(true);
    }
  }

  QByteArray readFile(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
  }
  QString writeBytes(const QString &name, const QByteArray &bytes) {
    return writeFile(name, Bytes(bytes.begin(), bytes.end()));
  }
};

Bytes bytesOf(const QString &hex) {
  Bytes bytes;
  const QByteArray digits = QByteArray::fromHex(hex.toLatin1());
  bytes.assign(digits.begin(), digits.end());
  return bytes;
}

TEST_F(SendBox, TheInitialMemoGoesToTheReaderAsItsOneHundredSixtyRawBytes) {
  EXPECT_TRUE(click(window().Button8).empty());
  const auto frames = reader().frames();
  ASSERT_EQ(frames.size(), 1u) << describe(frames);
  EXPECT_EQ(frames[0], bytesOf(window().Memo1->toPlainText().remove(QLatin1Char(' '))));
  ASSERT_EQ(frames[0].size(), 160u);
  // The reader's answer to what is no frame is the reply text; nothing is logged.
  EXPECT_EQ(window().link().replyText,
            "AA0001010"
            "0BB");
  EXPECT_TRUE(log().isEmpty()) << joined(log());
}

TEST_F(SendBox, TheMemosTextGoesOutAsItsBytesWithNoFrameAroundThem) {
  struct Case {
    const char *name;
    QString memo;
    std::vector<Bytes> frames;
    QStringList log;
  } cases[] = {
      {"the send box's example",
       QStringLiteral("AA 00 03 85 01 78 ff BB"),
       {{0xAA, 0x00, 0x03, 0x85, 0x01, 0x78, 0xFF, 0xBB}},
       {}},
      {"in lines",
       QStringLiteral("AA 00 03\n85 01 78\n\nff BB"),
       {{0xAA, 0x00, 0x03, 0x85, 0x01, 0x78, 0xFF, 0xBB}},
       {}},
      {"255 bytes, the most a frame holds",
       QStringLiteral("5A ").repeated(255),
       {Bytes(255, 0x5A)},
       {}},
      {"256 bytes",
       QStringLiteral("5A ").repeated(256),
       {},
       {QStringLiteral("数据帧超过255字节，未发送....")}},
      {"300 bytes",
       QStringLiteral("00 ").repeated(300),
       {},
       {QStringLiteral("数据帧超过255字节，未发送....")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    reader().reset();
    window().showm->clear();
    window().Memo1->setPlainText(c.memo);
    EXPECT_TRUE(click(window().Button8).empty());
    EXPECT_EQ(reader().frames(), c.frames) << describe(reader().frames());
    EXPECT_EQ(log(), c.log);
    EXPECT_EQ(window().Memo1->toPlainText(), c.memo);
  }
  // The reply to the example frame, an unknown command to this reader, is captured.
  window().Memo1->setPlainText(QStringLiteral("AA 00 03 85 01 78 ff BB"));
  click(window().Button8);
  EXPECT_EQ(window().link().replyText, "AA00010203BB");
}

TEST_F(SendBox, LoadAndSaveKeepTheTextWithCrLfBreaksInTheSystemsCodePage) {
  // GBK text with every kind of line break, ending without one; its last line holds characters
  // of the code page's user-defined areas.
  const QByteArray original = QByteArray(
      "AA 00 \xD6\xD0\xCE\xC4\r\n03 85\r01 78\nff BB\r\n\r\n\xD4\xD8\xC8\xEB\n\xAA\xA1 "
      "\xFE\xFE\xA1\x40");
  const QByteArray crLf = QByteArray(
      "AA 00 \xD6\xD0\xCE\xC4\r\n03 85\r\n01 78\r\nff BB\r\n\r\n\xD4\xD8\xC8\xEB\r\n\xAA\xA1 "
      "\xFE\xFE\xA1\x40");
  const QString loaded =
      QStringLiteral("AA 00 中文\n03 85\n01 78\nff BB\n\n载入\n\uE000 \uE4C5\uE4C6");

  EXPECT_TRUE(load(window().Button11, writeBytes(QStringLiteral("in.dat"), original)).empty());
  EXPECT_EQ(window().OpenDialog1->windowTitle(), QStringLiteral("载入数据！"));
  EXPECT_EQ(window().Memo1->toPlainText(), loaded);

  const QString saved = dir_.filePath(QStringLiteral("out"));
  EXPECT_TRUE(load(window().Button13, saved).empty());
  EXPECT_EQ(readFile(saved), crLf);  // no byte-order mark, no terminator, no suffix added

  // Loaded and saved again, the file stays as it is.
  EXPECT_TRUE(load(window().Button11, saved).empty());
  EXPECT_EQ(window().Memo1->toPlainText(), loaded);
  EXPECT_TRUE(load(window().Button13, saved).empty());
  EXPECT_EQ(readFile(saved), crLf);
}

TEST_F(SendBox, SavingWritesGbkAndAQuestionMarkForWhatGbkCannotHold) {
  struct Case {
    QString memo;
    QByteArray file;
  } cases[] = {
      {QString(), QByteArray()},
      {QStringLiteral("中文\n"), QByteArray("\xD6\xD0\xCE\xC4\r\n")},
      {QStringLiteral("a\U0001F600b א"), QByteArray("a?b ?")},
  };
  const QString path = writeBytes(QStringLiteral("old.txt"), QByteArray(1000, 'x'));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.memo.toStdString());
    window().Memo1->setPlainText(c.memo);
    EXPECT_TRUE(load(window().Button13, path).empty());
    EXPECT_EQ(readFile(path), c.file);  // the longer old file is replaced
  }
}

TEST_F(SendBox, DialogsKeepTheTitlesAndTheFilterTheySet) {
  const QStringList openFilters = window().OpenDialog1->nameFilters();
  auto saveBox = [&] { window().Button13->click(); };
  auto logSave = [&] { window().Save1->trigger(); };
  auto programLoad = [&] { window().btn1->click(); };
  auto sendBoxLoad = [&] { window().Button11->click(); };
  auto title = [](QString &into) { return [&into](QFileDialog &d) { into = d.windowTitle(); }; };

  // The save dialog: its title and one filter, shown by its name.
  QStringList filters;
  QStringList shown;
  inspectDialog(saveBox, [&](QFileDialog &dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("保存接收数据！"));
    filters = dialog.nameFilters();
    if (auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
      for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
    }
  });
  EXPECT_EQ(filters, QStringList{QStringLiteral("文本文件(.txt) (*.txt)")});
  EXPECT_EQ(shown, QStringList{QStringLiteral("文本文件(.txt)")});
  EXPECT_TRUE(window().SaveDialog1->defaultSuffix().isEmpty());
  // They stay until the log pane's "Save" sets its own, and come back with the next save here.
  EXPECT_EQ(window().SaveDialog1->windowTitle(), QStringLiteral("保存接收数据！"));
  QString seen;
  inspectDialog(logSave, title(seen));
  EXPECT_EQ(seen, QStringLiteral("Save as！"));
  inspectDialog(saveBox, title(seen));
  EXPECT_EQ(seen, QStringLiteral("保存接收数据！"));

  // The open dialog: the program load sets no title; after a send-box load, cancelled or not,
  // it shows the send box's. No filter is set.
  inspectDialog(programLoad, title(seen));
  EXPECT_NE(seen, QStringLiteral("载入数据！"));
  inspectDialog(sendBoxLoad, title(seen));
  EXPECT_EQ(seen, QStringLiteral("载入数据！"));
  inspectDialog(programLoad, title(seen));
  EXPECT_EQ(seen, QStringLiteral("载入数据！"));
  EXPECT_EQ(window().OpenDialog1->nameFilters(), openFilters);
}

TEST_F(SendBox, ACancelledDialogChangesNothing) {
  const QString memo = window().Memo1->toPlainText();
  cancelLoad(window().Button11);
  EXPECT_EQ(window().Memo1->toPlainText(), memo);
  cancelLoad(window().Button13);
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
  EXPECT_TRUE(log().isEmpty());
  EXPECT_TRUE(reader().frames().empty());
}

TEST_F(SendBox, AFileThatCannotBeOpenedOrCreatedShowsTheErrorAndChangesNothing) {
  window().Memo1->setPlainText(QStringLiteral("AA BB"));
  const QString missing = dir_.filePath(QStringLiteral("missing.txt"));
  const QString noFolder = dir_.filePath(QStringLiteral("no/such/out.txt"));
  struct Case {
    QPushButton *button;
    QString path;
    QString text;
  } cases[] = {
      {window().Button11, missing,
       QStringLiteral("Cannot open file \"%1\". No such file or directory").arg(missing)},
      {window().Button13, noFolder,
       QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(noFolder)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const auto boxes = load(c.button, c.path);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("RFID"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(window().Memo1->toPlainText(), QStringLiteral("AA BB"));
  }
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(SendBox, ClearEmptiesTheLogPaneAndLeavesBothMemos) {
  window().showm->add("one");
  window().showm->addColoured("two");
  const QString memo1 = window().Memo1->toPlainText();
  const QString memo2 = window().Memo2->toPlainText();
  EXPECT_TRUE(click(window().Button12).empty());
  EXPECT_TRUE(window().showm->toPlainText().isEmpty());
  EXPECT_EQ(window().Memo1->toPlainText(), memo1);
  EXPECT_EQ(window().Memo2->toPlainText(), memo2);
  // The next line stands at the top, in the automatic colour.
  window().showm->add("three");
  EXPECT_EQ(log(), QStringList{QStringLiteral("three")});
  EXPECT_EQ(lineColours(*window().showm), std::vector<std::optional<QColor>>{std::nullopt});
  EXPECT_TRUE(reader().frames().empty());
}

}  // namespace
