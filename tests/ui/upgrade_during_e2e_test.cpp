// Commands chosen while a USB upgrade runs, end to end: a new program file loaded in the middle
// of the upload, "Clear" of the log pane's popup, and "Exit" or closing the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "support/qt_print.h"
#include "ui/ending_ways.h"
#include "ui/upgrade_window.h"

using rfid::TForm1;

namespace {

using namespace e2e;

using DuringUpgradeE2E = UpgradeWindowTest;

const QString kJumpDone = QStringLiteral("程序跳转成功");
const QString kUpgradeDone = QStringLiteral("程序升级成功...");

std::vector<Bytes> finishedFrames(const Bytes &image) {
  return concat({{command(0xA0), command(0xA1)}, recordFrames(image), {command(0xA4)}});
}

std::vector<Bytes> framesFrom(std::size_t first) {
  const auto all = rfidsim::Reader::instance().frames();
  return {all.begin() + static_cast<long>(std::min(first, all.size())), all.end()};
}

qsizetype passLinesIn(const QStringList &lines) {
  qsizetype count = 0;
  for (const QString &line : lines) count += line.startsWith(QStringLiteral("success... "));
  return count;
}

TEST_F(DuringUpgradeE2E, LoadDuringTheUploadDoesNotChangeWhatTheReaderReceives) {
  const Bytes first = pattern(16384, 1);  // 128 records
  const Bytes second = pattern(1000, 2);  // 8 records
  const QString firstPath = writeFile(QStringLiteral("first.bin"), first);
  const QString secondPath = writeFile(QStringLiteral("second.bin"), second);
  EXPECT_TRUE(load(window().btn1, firstPath).empty());

  // Once a few records are out, "装载程序" picks the second file through the open dialog.
  qsizetype passesThen = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (passesThen >= 0 || passLinesIn(log()) < 2) return;
    watch.stop();
    passesThen = passLinesIn(log());
    EXPECT_TRUE(load(window().btn1, secondPath).empty());
    EXPECT_EQ(window().edt1->text(), secondPath);
  });
  watch.start(1);
  EXPECT_TRUE(click(window().Button1).empty());
  watch.stop();
  ASSERT_GE(passesThen, 2) << "the load did not run during the upload";
  EXPECT_LT(passesThen, 129) << "the load ran after the upload";

  // The reader received the first file whole, and holds it.
  auto frames = reader().frames();
  EXPECT_EQ(frames, finishedFrames(first)) << describe(frames);
  EXPECT_EQ(reader().program(), first);
  EXPECT_EQ(joined(log().mid(7, 129)), joined(passLines(0, 128, 128)));
  EXPECT_EQ(log().last(), kUpgradeDone);
  // The window shows the second file.
  EXPECT_EQ(window().edt1->text(), secondPath);
  EXPECT_EQ(window().Memo1->toPlainText(), hexDump(second));

  // The next upgrade sends the second file.
  const std::size_t before = reader().frames().size();
  EXPECT_TRUE(click(window().Button1).empty());
  frames = framesFrom(before);
  EXPECT_EQ(frames, finishedFrames(second)) << describe(frames);
  EXPECT_EQ(reader().program(), second);
}

TEST_F(DuringUpgradeE2E, ClearEmptiesThePaneAndTheNextLinesStartAtTheTop) {
  const Bytes image = pattern(16384, 3);  // 128 records
  EXPECT_TRUE(load(window().btn1, writeFile(QStringLiteral("p.bin"), image)).empty());
  // Countdown steps of 50 ms, so that the pane can be cleared at a chosen step.
  window().Edit11->setText(QStringLiteral("250"));

  // Cleared once when the countdown shows "3....", once more in the middle of the upload; the
  // pane is read between the two, when the jump has been logged.
  bool countdownCleared = false;
  QStringList afterFirstClear;
  int passBeforeSecondClear = -1;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const QStringList lines = log();
    if (lines.isEmpty()) return;
    if (!countdownCleared) {
      if (lines.last() == QStringLiteral("3....")) {
        window().Clear1->trigger();
        countdownCleared = true;
        EXPECT_TRUE(window().showm->toPlainText().isEmpty());
      }
      return;
    }
    if (afterFirstClear.isEmpty()) {
      if (lines.contains(kJumpDone)) afterFirstClear = lines;
      return;
    }
    const QString last = lines.last();
    if (!last.startsWith(QStringLiteral("success... "))) return;
    const qsizetype from = last.indexOf(QStringLiteral("第 ")) + 2;
    passBeforeSecondClear = last.mid(from, last.indexOf(QLatin1Char(' '), from) - from).toInt();
    window().Clear1->trigger();
    EXPECT_TRUE(window().showm->toPlainText().isEmpty());
    watch.stop();
  });
  watch.start(1);

  EXPECT_TRUE(click(window().Button1).empty());
  watch.stop();
  ASSERT_TRUE(countdownCleared);
  ASSERT_GE(afterFirstClear.size(), 3);
  EXPECT_EQ(joined(afterFirstClear.mid(0, 3)),
            joined({QStringLiteral("2...."), QStringLiteral("1...."), kJumpDone}));
  ASSERT_GE(passBeforeSecondClear, 0);
  ASSERT_LT(passBeforeSecondClear, 128);
  EXPECT_EQ(joined(log()),
            joined(passLines(passBeforeSecondClear + 1, 128, 128) + QStringList{kUpgradeDone}));
  expectPassLinesHighlighted(*window().showm);

  const auto frames = reader().frames();
  EXPECT_EQ(frames, finishedFrames(image)) << describe(frames);
  EXPECT_EQ(reader().program(), image);
}

TEST_F(DuringUpgradeE2E, ExitOrClosingEndsTheProgramOnlyAfterTheUpgradeHasClosed) {
  const Bytes image = pattern(1000, 4);
  const QString path = writeFile(QStringLiteral("p.bin"), image);
  for (const EndingWay &way : kEndingWays) {
    SCOPED_TRACE(way.name);
    reader().reset();
    newWindow();
    EXPECT_TRUE(load(window().btn1, path).empty());
    window().Edit11->setText(QStringLiteral("250"));

    // The operator clicks "USB升级" from the message loop, and ends the program in the
    // countdown. The window stays shown until the upgrade has sent its closing frame.
    bool endChosen = false;
    bool handlerReturned = false;
    bool handlerReturnedBeforeEnd = false;
    bool hiddenDuringUpgrade = false;
    bool shownWhenUpgradeEnded = false;
    QTimer::singleShot(0, [&] {
      BoxCloser closer(window().showm);
      window().Button1->click();
      handlerReturned = true;
      handlerReturnedBeforeEnd = !endChosen;
      shownWhenUpgradeEnded = window().isVisible();
      EXPECT_TRUE(closer.boxes().empty());
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (handlerReturned) return;
      hiddenDuringUpgrade = hiddenDuringUpgrade || !window().isVisible();
      if (!endChosen && !log().isEmpty() && log().last() == QStringLiteral("3....")) {
        way.end(window());
        endChosen = true;
      }
    });
    watch.start(1);
    // Should the program never end, end the loop with a code the test rejects.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    safety.start(60000);

    const int code = QApplication::exec();
    safety.stop();
    watch.stop();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(endChosen);
    EXPECT_TRUE(handlerReturned) << "the program ended inside the upgrade";
    EXPECT_FALSE(handlerReturnedBeforeEnd);
    EXPECT_FALSE(hiddenDuringUpgrade);
    EXPECT_TRUE(shownWhenUpgradeEnded);

    // The upgrade ran to its end: every record and the closing frame went out.
    const auto frames = reader().frames();
    EXPECT_EQ(frames, finishedFrames(image)) << describe(frames);
    EXPECT_EQ(reader().program(), image);
    EXPECT_FALSE(reader().inUpgrade());
    EXPECT_EQ(log().last(), kUpgradeDone);
    EXPECT_TRUE(window().Button1->isEnabled());
  }
}

}  // namespace
