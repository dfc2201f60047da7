// The hidden "14443A-MF" page: its components and start state, its independent radio pairs,
// its command buttons that do nothing, and the AUTO loops that repeat a row's button while its
// box is checked (nested loops, CheckBox4, and "Exit" during a loop).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <ctime>
#include <optional>
#include <vector>

#include "support/qt_print.h"
#include "ui/ending_ways.h"
#include "ui/sim_window.h"

namespace {

// Should a loop run on after its test, its box is unchecked after 10 s and the test fails,
// so that nothing hangs.
class S50Page : public SimWindowTest {
 public:
  void SetUp() override {
    SimWindowTest::SetUp();
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [this] {
      ADD_FAILURE() << "a loop was still running after 10 s";
      for (QCheckBox *box :
           {window().CheckBox1, window().CheckBox2, window().CheckBox3, window().CheckBox4}) {
        box->setChecked(false);
      }
    });
    guard_.start(10000);
  }

 private:
  QTimer guard_;
};

const QString kThirdKey = QStringLiteral("61 2D 9E B7 05 C3");
const QStringList kKeys = {QStringLiteral("5E 1B 72 C9 08 D4"), QStringLiteral("3A 96 E2 07 4C D8"),
                           kThirdKey};

QStringList numbers(int first, int last) {
  QStringList items;
  for (int n = first; n <= last; ++n) items << QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
  return items;
}

struct Part {
  const char *name;
  const char *kind;
  QString text;                 // caption or initial text
  const char *parent;           // the container it lies in
  std::optional<bool> checked;  // radio buttons and check boxes
};

const std::vector<Part> &parts() {
  static const std::vector<Part> table = {
      {"GroupBox8", "QGroupBox", "Type A", "TabSheet2", {}},
      {"Panel1", "QFrame", "", "GroupBox8", {}},
      {"Panel2", "QFrame", "", "GroupBox8", {}},
      {"Panel3", "QFrame", "", "GroupBox8", {}},
      {"Panel4", "QFrame", "", "GroupBox8", {}},
      {"Panel5", "QFrame", "", "GroupBox8", {}},
      // Read.
      {"Label7", "QLabel", "Read:", "GroupBox8", {}},
      {"Label10", "QLabel", "Read mode", "GroupBox8", {}},
      {"GroupBox4", "QGroupBox", "", "GroupBox8", {}},
      {"reqi", "QRadioButton", "Idle", "GroupBox4", true},
      {"reqa", "QRadioButton", "All", "GroupBox4", false},
      {"GroupBox5", "QGroupBox", "", "GroupBox8", {}},
      {"keya", "QRadioButton", "Key A", "GroupBox5", true},
      {"keyb", "QRadioButton", "Key B", "GroupBox5", false},
      {"Label12", "QLabel", "The Start Adress of Blocks to be read", "GroupBox8", {}},
      {"ComboBox5", "QComboBox", "10", "GroupBox8", {}},
      {"Label9", "QLabel", "number of Blocks to be read", "GroupBox8", {}},
      {"ComboBox6", "QComboBox", "01", "GroupBox8", {}},
      {"Label11", "QLabel", "The Six Bytes Block Key ", "GroupBox8", {}},
      {"ComboBox4", "QComboBox", kThirdKey, "GroupBox8", {}},
      {"Button3", "QPushButton", "Read", "GroupBox8", {}},
      {"CheckBox1", "QCheckBox", "AUTO", "GroupBox8", false},
      // Write.
      {"Label8", "QLabel", "Write:", "GroupBox8", {}},
      {"Label13", "QLabel", "Write mode", "GroupBox8", {}},
      {"GroupBox6", "QGroupBox", "", "GroupBox8", {}},
      {"reqii", "QRadioButton", "Idle", "GroupBox6", true},
      {"reqaa", "QRadioButton", "All", "GroupBox6", false},
      {"GroupBox7", "QGroupBox", "", "GroupBox8", {}},
      {"keyaa", "QRadioButton", "Key A", "GroupBox7", true},
      {"keybb", "QRadioButton", "Key B", "GroupBox7", false},
      {"Label15", "QLabel", "The Start Adress of Blocks to be read", "GroupBox8", {}},
      {"ComboBox7", "QComboBox", "10", "GroupBox8", {}},
      {"Label14", "QLabel", "number of Blocks to be read", "GroupBox8", {}},
      {"ComboBox8", "QComboBox", "01", "GroupBox8", {}},
      {"Label16", "QLabel", "The Six Bytes Block Key ", "GroupBox8", {}},
      {"ComboBox9", "QComboBox", kThirdKey, "GroupBox8", {}},
      {"Label17", "QLabel", "The Data for Write to Card", "GroupBox8", {}},
      {"Edit3", "QLineEdit", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF", "GroupBox8", {}},
      {"Button4", "QPushButton", "Write", "GroupBox8", {}},
      {"CheckBox2", "QCheckBox", "AUTO", "GroupBox8", false},
      // InitVal.
      {"Label70", "QLabel", "InitVal:     ", "GroupBox8", {}},
      {"Panel63", "QFrame", "", "GroupBox8", {}},
      {"reql2", "QRadioButton", "Idle", "Panel63", true},
      {"reqa2", "QRadioButton", "All", "Panel63", false},
      {"Panel64", "QFrame", "", "GroupBox8", {}},
      {"keya2", "QRadioButton", "key A", "Panel64", true},
      {"keyb2", "QRadioButton", "key B", "Panel64", false},
      {"Label37", "QLabel", "Sector   ", "GroupBox8", {}},
      {"Edit57", "QLineEdit", "04", "GroupBox8", {}},
      {"Label30", "QLabel", "KEY  ", "GroupBox8", {}},
      {"Edit58", "QLineEdit", kThirdKey, "GroupBox8", {}},
      {"Label41", "QLabel", "Value  ", "GroupBox8", {}},
      {"Edit59", "QLineEdit", "64 00 00 00", "GroupBox8", {}},
      {"Button26", "QPushButton", "initialization", "GroupBox8", {}},
      // Decrement.
      {"Label74", "QLabel", "Decrementl:", "GroupBox8", {}},
      {"Panel65", "QFrame", "", "GroupBox8", {}},
      {"reql3", "QRadioButton", "Idle", "Panel65", true},
      {"reqa3", "QRadioButton", "All", "Panel65", false},
      {"Panel66", "QFrame", "", "GroupBox8", {}},
      {"keya3", "QRadioButton", "key A", "Panel66", true},
      {"keyb3", "QRadioButton", "key B", "Panel66", false},
      {"Label39", "QLabel", "Sector   ", "GroupBox8", {}},
      {"Edit62", "QLineEdit", "04", "GroupBox8", {}},
      {"Label31", "QLabel", "KEY  ", "GroupBox8", {}},
      {"Edit63", "QLineEdit", kThirdKey, "GroupBox8", {}},
      {"Label42", "QLabel", "Value  ", "GroupBox8", {}},
      {"Edit64", "QLineEdit", "01 00 00 00", "GroupBox8", {}},
      {"Button27", "QPushButton", "Devalue", "GroupBox8", {}},
      // Increment.
      {"Label78", "QLabel", "Increment:", "GroupBox8", {}},
      {"Panel68", "QFrame", "", "GroupBox8", {}},
      {"reql4", "QRadioButton", "Idle", "Panel68", true},
      {"reqa4", "QRadioButton", "All", "Panel68", false},
      {"Panel69", "QFrame", "", "GroupBox8", {}},
      {"keya4", "QRadioButton", "key A", "Panel69", true},
      {"keyb4", "QRadioButton", "key B", "Panel69", false},
      {"Label40", "QLabel", "Sector   ", "GroupBox8", {}},
      {"Edit66", "QLineEdit", "04", "GroupBox8", {}},
      {"Label33", "QLabel", "KEY  ", "GroupBox8", {}},
      {"Edit67", "QLineEdit", kThirdKey, "GroupBox8", {}},
      {"Label43", "QLabel", "Value  ", "GroupBox8", {}},
      {"Edit68", "QLineEdit", "01 00 00 00", "GroupBox8", {}},
      {"Button28", "QPushButton", "Addvalue", "GroupBox8", {}},
      // GET_SNR.
      {"Label81", "QLabel", "GET_SNR:", "GroupBox8", {}},
      {"Panel71", "QFrame", "", "GroupBox8", {}},
      {"reql5", "QRadioButton", "Idle", "Panel71", true},
      {"reqa5", "QRadioButton", "All", "Panel71", false},
      {"Panel72", "QFrame", "", "GroupBox8", {}},
      {"nohalt", "QRadioButton", "no halt", "Panel72", true},
      {"yeshalt", "QRadioButton", "halt", "Panel72", false},
      {"Button29", "QPushButton", "card number", "GroupBox8", {}},
      {"CheckBox3", "QCheckBox", "AUTO", "GroupBox8", false},
  };
  return table;
}

QString textOf(const QWidget *w) {
  if (auto *g = qobject_cast<const QGroupBox *>(w)) return g->title();
  if (auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
  if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
  if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
  if (auto *c = qobject_cast<const QComboBox *>(w)) return c->currentText();
  return {};
}

TEST_F(S50Page, EveryComponentHasItsKindTextContainerAndStartState) {
  EXPECT_EQ(window().PageControl1->tabText(1), QStringLiteral("14443A-MF"));
  EXPECT_FALSE(window().PageControl1->isTabVisible(1));
  for (const Part &p : parts()) {
    SCOPED_TRACE(p.name);
    auto *w = window().findChild<QWidget *>(QLatin1String(p.name));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->inherits(p.kind)) << w->metaObject()->className();
    EXPECT_EQ(textOf(w), p.text);
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(p.parent));
    EXPECT_TRUE(w->isVisibleTo(window().TabSheet2));
    EXPECT_TRUE(w->isEnabled());
    if (p.checked) {
      EXPECT_EQ(qobject_cast<QAbstractButton *>(w)->isChecked(), *p.checked);
    }
  }
  for (QFrame *panel :
       {window().Panel1, window().Panel2, window().Panel3, window().Panel4, window().Panel5}) {
    EXPECT_EQ(panel->height(), 3) << panel->objectName().toStdString();
  }
  // Members are the named components.
  EXPECT_EQ(window().findChild<QCheckBox *>("CheckBox3"), window().CheckBox3);
  EXPECT_EQ(window().findChild<QPushButton *>("Button29"), window().Button29);
  EXPECT_EQ(window().findChild<QComboBox *>("ComboBox9"), window().ComboBox9);
}

TEST_F(S50Page, ComboBoxesAreEditableListsWithTheirItems) {
  struct List {
    QComboBox *box;
    QStringList items;
  } lists[] = {
      {window().ComboBox5, numbers(0, 15)}, {window().ComboBox6, numbers(1, 4)},
      {window().ComboBox7, numbers(0, 15)}, {window().ComboBox8, numbers(1, 4)},
      {window().ComboBox4, kKeys},          {window().ComboBox9, kKeys},
  };
  for (const List &l : lists) {
    SCOPED_TRACE(l.box->objectName().toStdString());
    EXPECT_TRUE(l.box->isEditable());
    QStringList items;
    for (int i = 0; i < l.box->count(); ++i) items << l.box->itemText(i);
    EXPECT_EQ(items, l.items);
    // A typed text is the box's text, and does not join the list.
    l.box->lineEdit()->setText(QStringLiteral("77"));
    QTest::keyClick(l.box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(l.box->currentText(), QStringLiteral("77"));
    EXPECT_EQ(l.box->count(), l.items.size());
  }
}

TEST_F(S50Page, EachRadioPairChoosesOnItsOwn) {
  QList<QRadioButton *> radios;
  for (const Part &p : parts()) {
    if (QLatin1String(p.kind) == QLatin1String("QRadioButton"))
      radios << window().findChild<QRadioButton *>(QLatin1String(p.name));
  }
  ASSERT_EQ(radios.size(), 24);
  // Choosing the second of one pair changes that pair only.
  for (qsizetype pair = 0; pair < radios.size(); pair += 2) {
    SCOPED_TRACE(radios[pair]->objectName().toStdString());
    radios[pair + 1]->click();
    for (qsizetype i = 0; i < radios.size(); ++i) {
      const bool second = i % 2 == 1;
      const bool chosenPair = i / 2 == pair / 2;
      EXPECT_EQ(radios[i]->isChecked(), chosenPair ? second : !second)
          << radios[i]->objectName().toStdString();
    }
    radios[pair]->click();
  }
  expectNothingSent();
}

TEST_F(S50Page, CommandButtonsWriteAndCallNothing) {
  for (QPushButton *b : {window().Button28, window().Button3, window().Button4, window().Button26,
                         window().Button27, window().Button29}) {
    SCOPED_TRACE(b->objectName().toStdString());
    b->click();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  for (const Part &p : parts()) {
    auto *w = window().findChild<QWidget *>(QLatin1String(p.name));
    EXPECT_EQ(textOf(w), p.text) << p.name;
  }
  expectNothingSent();
}

// The times of a button's clicks, in milliseconds of one clock.
class ClickTimes {
 public:
  ClickTimes(QPushButton *button, const QElapsedTimer &clock) : clock_(clock) {
    QObject::connect(button, &QPushButton::clicked, &receiver_,
                     [this] { at.push_back(clock_.nsecsElapsed() / 1e6); });
  }
  std::size_t between(double from, double to) const {
    std::size_t n = 0;
    for (const double t : at) n += t >= from && t <= to;
    return n;
  }
  std::vector<double> at;

 private:
  const QElapsedTimer &clock_;
  QObject receiver_;
};

struct Loop {
  QCheckBox *box;
  QPushButton *button;
};

TEST_F(S50Page, ALoopClicksAtOnceThenEveryTenMillisecondsUntilItsBoxIsUnchecked) {
  const Loop loops[] = {{window().CheckBox1, window().Button3},
                        {window().CheckBox2, window().Button4},
                        {window().CheckBox3, window().Button29}};
  for (const Loop &loop : loops) {
    SCOPED_TRACE(loop.box->objectName().toStdString());
    QElapsedTimer clock;
    clock.start();
    ClickTimes clicks(loop.button, clock);
    double uncheckedAt = -1;
    std::size_t clicksByUncheck = 0;
    std::size_t clicksAfterUncheckClick = 0;
    QTimer::singleShot(120, [&] {
      clicksByUncheck = clicks.at.size();
      uncheckedAt = clock.nsecsElapsed() / 1e6;
      loop.box->click();  // handled inside the loop's wait
      clicksAfterUncheckClick = clicks.at.size();
    });
    const double checkedAt = clock.nsecsElapsed() / 1e6;
    loop.box->click();  // runs the loop until the box is unchecked
    const double returnedAt = clock.nsecsElapsed() / 1e6;

    EXPECT_FALSE(loop.box->isChecked());
    ASSERT_GE(uncheckedAt, 0) << "the loop returned before its box was unchecked";
    ASSERT_GE(clicks.at.size(), 3u);
    // Before the first Delay(10): sooner than one wait could end.
    EXPECT_LT(clicks.at.front() - checkedAt, 9) << "the first click did not come at once";
    for (std::size_t i = 1; i < clicks.at.size(); ++i) {
      // Each click follows a Delay(10), which never ends early (9: the clicks' own stamps are
      // taken a little apart from the wait).
      EXPECT_GE(clicks.at[i] - clicks.at[i - 1], 9) << "click " << i;
    }
    // About every 10 ms: never more clicks than the waits allow.
    EXPECT_LE(clicks.at.size(), static_cast<std::size_t>(uncheckedAt / 9) + 1);
    // The unchecking click makes no click, and none follows it: the loop ends at its test.
    EXPECT_EQ(clicksAfterUncheckClick, clicksByUncheck);
    EXPECT_EQ(clicks.between(uncheckedAt, returnedAt), 0u);
    EXPECT_LT(returnedAt - uncheckedAt, 1000);
  }
  expectNothingSent();
}

TEST_F(S50Page, AClickThatLeavesTheBoxUncheckedMakesNoClick) {
  QElapsedTimer clock;
  clock.start();
  ClickTimes clicks(window().Button3, clock);
  // Checked without a click, so no loop runs; the click unchecks it.
  window().CheckBox1->setChecked(true);
  window().CheckBox1->click();
  EXPECT_FALSE(window().CheckBox1->isChecked());
  EXPECT_TRUE(clicks.at.empty());
  expectNothingSent();
}

TEST_F(S50Page, ALoopStartedInAnothersWaitHoldsItAndEndsFirst) {
  QElapsedTimer clock;
  clock.start();
  ClickTimes reads(window().Button3, clock);
  ClickTimes writes(window().Button4, clock);
  double secondStarted = -1;
  double secondEnded = -1;
  double firstUnchecked = -1;
  double secondUnchecked = -1;
  // Inside the first loop's wait: CheckBox2 is checked, and its loop runs there.
  QTimer::singleShot(60, [&] {
    secondStarted = clock.nsecsElapsed() / 1e6;
    window().CheckBox2->click();
    secondEnded = clock.nsecsElapsed() / 1e6;
  });
  // Inside the second loop's wait: CheckBox1 is unchecked first, then CheckBox2.
  QTimer::singleShot(140, [&] {
    firstUnchecked = clock.nsecsElapsed() / 1e6;
    window().CheckBox1->click();
  });
  QTimer::singleShot(220, [&] {
    secondUnchecked = clock.nsecsElapsed() / 1e6;
    window().CheckBox2->click();
  });
  window().CheckBox1->click();
  const double firstEnded = clock.nsecsElapsed() / 1e6;

  ASSERT_GE(secondStarted, 0);
  ASSERT_GE(secondEnded, 0) << "the second loop did not end inside the first";
  ASSERT_GE(secondUnchecked, 0) << "the first loop ended before the second box was unchecked";
  ASSERT_GE(firstUnchecked, 0);
  // Loops end in the reverse order of their start; the first only after the second.
  EXPECT_GE(secondEnded, secondUnchecked);
  EXPECT_GE(firstEnded, secondEnded);
  // While the second runs, the first makes no click; before it, it clicked.
  EXPECT_GE(reads.between(0, secondStarted), 3u);
  EXPECT_EQ(reads.between(secondStarted, firstEnded), 0u);
  EXPECT_GE(writes.between(secondStarted, firstUnchecked), 3u);
  EXPECT_GE(writes.between(firstUnchecked, secondUnchecked), 3u)
      << "unchecking the first box stopped the second loop";
  EXPECT_EQ(writes.between(secondUnchecked, firstEnded), 0u);
  expectNothingSent();
}

TEST_F(S50Page, CheckBox4RunsTheLoopThatWatchesCheckBox3) {
  makeClickable(window().CheckBox4);
  QElapsedTimer clock;
  clock.start();
  ClickTimes serials(window().Button29, clock);

  // CheckBox3 unchecked: the click changes only CheckBox4's check mark.
  window().CheckBox4->click();
  EXPECT_TRUE(window().CheckBox4->isChecked());
  EXPECT_FALSE(window().CheckBox3->isChecked());
  EXPECT_TRUE(serials.at.empty());
  window().CheckBox4->click();
  EXPECT_FALSE(window().CheckBox4->isChecked());
  EXPECT_TRUE(serials.at.empty());

  // CheckBox3 checked (without its own loop): the click of CheckBox4 runs the loop, whose end
  // depends on CheckBox3 alone; CheckBox4 is left checked.
  window().CheckBox3->setChecked(true);
  QTimer::singleShot(60, [&] { window().CheckBox4->click(); });  // unchecks CheckBox4
  QTimer::singleShot(120, [&] { window().CheckBox3->click(); });
  window().CheckBox4->click();
  EXPECT_FALSE(window().CheckBox3->isChecked());
  EXPECT_FALSE(window().CheckBox4->isChecked());
  EXPECT_GE(serials.between(60, 120), 3u) << "unchecking CheckBox4 ended the loop";
  EXPECT_EQ(window().Edit2->text(), QStringLiteral("1000"));
  EXPECT_EQ(window().Memo2->toPlainText(), QStringLiteral("AA 00 03 85 01 78 ff BB"));
  expectNothingSent();
}

// The processor time this thread has used, in milliseconds.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

TEST_F(S50Page, EndingTheProgramDuringALoopWaitsForTheLoopAndLeavesTheWindowWorking) {
  for (const EndingWay &way : kEndingWays) {
    SCOPED_TRACE(way.name);
    QElapsedTimer clock;
    clock.start();
    ClickTimes reads(window().Button3, clock);
    auto now = [&] { return clock.nsecsElapsed() / 1e6; };
    double endAt = -1;
    double loopEndedAt = -1;
    bool shownAfterEnd = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (endAt >= 0 && loopEndedAt < 0) shownAfterEnd = shownAfterEnd && window().isVisible();
    });
    watch.start(5);
    QTimer::singleShot(0, [&] {
      window().CheckBox1->click();
      loopEndedAt = now();
    });
    QTimer::singleShot(60, [&] {
      way.end(window());
      endAt = now();
    });
    // A modal box opened after the end was asked for, and after a handler run inside the loop
    // has returned, stays open until it is closed.
    double aboutShownFor = -1;
    bool aboutSeen = false;
    QTimer::singleShot(120, [&] {
      QTimer::singleShot(100, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
          aboutSeen = true;
          modal->close();
        }
      });
      window().Button28->click();
      const double openedAt = now();
      window().N5->trigger();
      aboutShownFor = now() - openedAt;
    });
    // The waits of the loop stay idle while the end is pending.
    double cpuFrom = 0;
    double wallFrom = 0;
    double cpuUsed = -1;
    double wallPassed = -1;
    QTimer::singleShot(400, [&] {
      cpuFrom = threadCpuMs();
      wallFrom = now();
    });
    QTimer::singleShot(1400, [&] {
      cpuUsed = threadCpuMs() - cpuFrom;
      wallPassed = now() - wallFrom;
      window().CheckBox1->click();
    });
    // Should the program never end, end the loop with a code the test rejects.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    safety.start(20000);
    const int code = QApplication::exec();
    const double endedAt = now();
    safety.stop();
    watch.stop();

    EXPECT_EQ(code, 0);
    ASSERT_GE(endAt, 0);
    ASSERT_GE(loopEndedAt, 0) << "the program ended inside the loop";
    EXPECT_GE(loopEndedAt, 1400);
    EXPECT_GE(endedAt, loopEndedAt);
    EXPECT_TRUE(shownAfterEnd) << "the window was hidden while the loop ran";
    EXPECT_TRUE(aboutSeen) << "the about box did not open";
    EXPECT_GE(aboutShownFor, 90);
    // The window kept working: the loop went on clicking after the end was asked for.
    EXPECT_GE(reads.between(endAt, 1400), 50u);
    ASSERT_GT(wallPassed, 0);
    EXPECT_LT(cpuUsed, wallPassed / 2) << "the waits kept the processor busy";
    expectNothingSent();
  }
}

}  // namespace
