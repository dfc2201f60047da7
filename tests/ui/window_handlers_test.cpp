// The window's own handlers: "About QIRVO", the menu items that do nothing, the error box of
// the handler guard, pasting into the log pane, and "Exit" / closing the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "core/convert.h"
#include "support/box_text.h"
#include "support/modal_driver.h"
#include "support/qt_print.h"
#include "ui/about_box.h"
#include "ui/handler_guard.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

using rfid::Form2;
using rfid::TForm1;
using rfid::TForm2;

namespace {

class HandlersTest : public testing::Test {
 protected:
  void SetUp() override {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    delete Form2;
    Form2 = nullptr;
  }
  TForm1 window;
};

// Runs "About QIRVO" and returns the box it showed (null when none showed), after checking
// that the box was modal, was the about box, and has been freed once closed.
TForm2 *showAboutAndClose(TForm1 &window) {
  QPointer<TForm2> shown;
  {
    ModalDriver driver([&](QWidget *modal) {
      shown = qobject_cast<TForm2 *>(modal);
      EXPECT_NE(shown, nullptr) << modal->metaObject()->className();
      EXPECT_EQ(Form2, shown.data());
      EXPECT_TRUE(modal->isModal());
      modal->close();
    });
    window.N5->trigger();
    EXPECT_TRUE(driver.acted());
  }
  EXPECT_EQ(Form2, nullptr);
  EXPECT_TRUE(shown.isNull()) << "the about box was not freed";
  return shown.data();
}

TEST_F(HandlersTest, AboutShowsTheStartUpBoxFirstThenANewOneEachTime) {
  auto *startUpBox = new TForm2;
  QPointer<TForm2> watch(startUpBox);
  Form2 = startUpBox;
  {
    QPointer<TForm2> seen;
    ModalDriver driver([&](QWidget *modal) {
      seen = qobject_cast<TForm2 *>(modal);
      modal->close();
    });
    window.N5->trigger();
    ASSERT_TRUE(driver.acted());
    EXPECT_EQ(driver.seen(), nullptr);  // freed on closing
  }
  EXPECT_TRUE(watch.isNull()) << "the box made at start-up was not the one shown, or not freed";
  EXPECT_EQ(Form2, nullptr);

  showAboutAndClose(window);
  showAboutAndClose(window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HandlersTest, StyleAndOtherAboutItemsChangeNothing) {
  window.showm->add("kept");
  auto *startUpBox = new TForm2;
  Form2 = startUpBox;
  const QWidgetList before = QApplication::topLevelWidgets();
  for (QAction *item :
       {window.N11, window.N12, window.N13, window.N14, window.N51, window.N61, window.COM1,
        window.N10, window.S50S701, window.Ultralight1, window.ISO14443B1, window.ISO156931}) {
    SCOPED_TRACE(item->objectName().toStdString());
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Form2, startUpBox);
    EXPECT_FALSE(startUpBox->isVisible());
    EXPECT_EQ(window.PageControl1->currentIndex(), 0);
    EXPECT_EQ(window.showm->lines().join(QLatin1Char(0x0a)), QStringLiteral("kept"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(QApplication::topLevelWidgets(), before);
  }
}

TEST_F(HandlersTest, PopupCommandsWorkOnTheLogPane) {
  window.showm->add("first");
  window.SelectAll1->trigger();
  // The pane ends on the empty line after its last line, so the selection takes its break too.
  EXPECT_EQ(window.showm->textCursor().selectedText(), QStringLiteral("first\u2029"));
  window.Cut1->trigger();
  EXPECT_TRUE(window.showm->toPlainText().isEmpty());
  window.Paste1->trigger();
  window.Paste1->trigger();
  EXPECT_EQ(window.showm->lines().join(QLatin1Char(0x0a)), QStringLiteral("first\nfirst"));
  window.SelectAll1->trigger();
  window.Copy1->trigger();
  window.Clear1->trigger();
  EXPECT_TRUE(window.showm->toPlainText().isEmpty());
  window.Paste1->trigger();
  EXPECT_EQ(window.showm->lines().join(QLatin1Char(0x0a)), QStringLiteral("first\nfirst"));
}

// Checks the error box that a failing handler leaves, and closes it with its OK button.
void expectErrorBox(QWidget *modal, const QString &text) {
  auto *box = qobject_cast<QMessageBox *>(modal);
  ASSERT_NE(box, nullptr) << modal->metaObject()->className();
  EXPECT_EQ(box->windowTitle(), QStringLiteral("RFID"));
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(shownText(*box), text);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  ASSERT_EQ(box->buttons().size(), 1);
  box->buttons().front()->click();
}

TEST_F(HandlersTest, AnErrorInAHandlerEndsItInTheErrorBoxAndTheWindowGoesOn) {
  bool after = false;
  {
    ModalDriver driver([](QWidget *modal) {
      expectErrorBox(modal, QStringLiteral("'x3' is not a valid integer value"));
    });
    rfid::runGuarded([&] {
      rfid::strToInt("x3");
      after = true;
    });
    EXPECT_TRUE(driver.acted());
  }
  EXPECT_FALSE(after) << "the handler went on after the error";

  // The same through a connected handler, twice: the second click is handled as usual.
  struct Failing : QObject {
    int runs = 0;
    void click() {
      ++runs;
      throw rfid::ConvertError("$ZZ");
    }
  } failing;
  QPushButton trigger;
  rfid::connectHandler(&trigger, &QPushButton::clicked, &failing, &Failing::click);
  for (int i = 0; i < 2; ++i) {
    ModalDriver driver([](QWidget *modal) {
      expectErrorBox(modal, QStringLiteral("'$ZZ' is not a valid integer value"));
    });
    trigger.click();
    EXPECT_TRUE(driver.acted());
  }
  EXPECT_EQ(failing.runs, 2);

  EXPECT_TRUE(window.isVisible());
  window.showm->add("still working");
  EXPECT_EQ(window.showm->lines().join(QLatin1Char(0x0a)), QStringLiteral("still working"));
  showAboutAndClose(window);
}

TEST(QtMessageBoxes, PlainBoxCaptionedWithTheTitleAndOneOkButton) {
  rfid::QtMessageBoxes boxes;
  ModalDriver driver([](QWidget *modal) {
    auto *box = qobject_cast<QMessageBox *>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("RFID"));
    EXPECT_EQ(shownText(*box), QStringLiteral("文件尚未载入！"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    box->buttons().front()->click();
  });
  boxes.showMessage("文件尚未载入！");
  EXPECT_TRUE(driver.acted());
}

// Every way the application opens a box shows a text that looks like markup as the characters
// it is: the tags stay, and a picture named in one is not loaded into the box.
TEST(QtMessageBoxes, EveryBoxShowsItsTextAsItStands) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString picture = folder.filePath(QStringLiteral("local.png"));
  QImage(8, 8, QImage::Format_RGB32).save(picture);
  const QStringList texts = {
      QStringLiteral("'<b>80</b>00' is not a valid integer value"),
      QStringLiteral("Cannot open file \"<img src=\"%1\">\"").arg(picture),
      QStringLiteral("<html><p>a&amp;b</p></html>"),
  };
  const struct {
    const char *name;
    std::function<void(const QString &)> show;
  } ways[] = {
      {"core's message",
       [](const QString &text) { rfid::QtMessageBoxes().showMessage(text.toStdString()); }},
      {"error box", [](const QString &text) { rfid::showErrorBox(text); }},
      {"start-up box",
       [](const QString &text) { rfid::showBox(QMessageBox::Critical, text, nullptr); }},
  };
  for (const auto &way : ways) {
    for (const QString &text : texts) {
      SCOPED_TRACE(std::string(way.name) + ": " + text.toStdString());
      ModalDriver driver([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr) << modal->metaObject()->className();
        EXPECT_EQ(shownText(*box), text);
        box->buttons().front()->click();
      });
      way.show(text);
      EXPECT_TRUE(driver.acted());
    }
  }
}

// Every way of pasting into the log pane. On X11 an empty clipboard still hands out data, with
// no format at all.
struct PasteWay {
  const char *name;
  std::function<void(TForm1 &)> paste;
  bool needsSelection;  // pastes the X11 selection, where the platform has one
};

const PasteWay kPasteWays[] = {
    {"popup Paste", [](TForm1 &w) { w.Paste1->trigger(); }, false},
    {"Ctrl+V", [](TForm1 &w) { QTest::keyClick(w.showm, Qt::Key_V, Qt::ControlModifier); }, false},
    {"Shift+Insert", [](TForm1 &w) { QTest::keyClick(w.showm, Qt::Key_Insert, Qt::ShiftModifier); },
     false},
    {"middle click",
     [](TForm1 &w) {
       QTest::mouseClick(w.showm->viewport(), Qt::MiddleButton, {}, {20, 20});
     },
     true},
};

TEST_F(HandlersTest, PastingAnEmptyClipboardInsertsNothing) {
  QClipboard *clipboard = QGuiApplication::clipboard();
  window.showm->add("line");
  const QString before = window.showm->toPlainText();
  for (const PasteWay &way : kPasteWays) {
    SCOPED_TRACE(way.name);
    clipboard->clear(QClipboard::Clipboard);
    if (clipboard->supportsSelection()) clipboard->clear(QClipboard::Selection);
    QApplication::processEvents();
    way.paste(window);
    EXPECT_EQ(window.showm->toPlainText(), before);
  }
  // The same ways paste what there is.
  for (const PasteWay &way : kPasteWays) {
    SCOPED_TRACE(way.name);
    if (way.needsSelection && !clipboard->supportsSelection()) continue;
    window.showm->clear();
    clipboard->setText("pasted",
                       way.needsSelection ? QClipboard::Selection : QClipboard::Clipboard);
    way.paste(window);
    EXPECT_EQ(window.showm->toPlainText(), "pasted");
  }
}

// A handler that pumps messages for a while, the way the upgrade's waits do.
void pumpFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.start(5);
  while (clock.elapsed() < ms)
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

struct EndCase {
  const char *name;
  std::function<void(TForm1 &)> end;
};

TEST(EndingTheProgram, TakesEffectOnceNoHandlerRunsAndTheWindowStaysShownTillThen) {
  const EndCase cases[] = {
      {"Exit", [](TForm1 &w) { w.N4->trigger(); }},
      {"closing the window", [](TForm1 &w) { w.close(); }},
  };
  for (const EndCase &c : cases) {
    for (const bool handlerRuns : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (handlerRuns ? " while a handler pumps" : " at rest"));
      TForm1 window;
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      bool endChosen = false;
      bool handlerFinished = !handlerRuns;
      bool loopEndedInsideHandler = false;
      bool shownToTheEnd = !handlerRuns;
      const auto end = [&] {
        c.end(window);
        endChosen = true;
      };
      if (handlerRuns) {
        QTimer::singleShot(0, [&] {
          QTimer::singleShot(50, end);
          pumpFor(400);
          loopEndedInsideHandler = !endChosen;
          shownToTheEnd = window.isVisible();
          handlerFinished = true;
        });
      } else {
        QTimer::singleShot(0, end);
      }
      // Should the program never end, end the loop with a code the test rejects.
      QTimer safety;
      safety.setSingleShot(true);
      QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
      safety.start(20000);
      const int code = QApplication::exec();
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(endChosen);
      EXPECT_FALSE(loopEndedInsideHandler);
      EXPECT_TRUE(handlerFinished) << "the loop ended before the running handler returned";
      EXPECT_TRUE(shownToTheEnd) << "the window was hidden while the handler ran";
    }
  }
}

}  // namespace
