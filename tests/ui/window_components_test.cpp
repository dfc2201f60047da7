// The main window as it is built: every component with its kind, caption or text, place,
// visibility and enabled state; the menus; the Tab order; the start-up state set by FormCreate.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <optional>
#include <vector>

#include "support/qt_print.h"
#include "ui/about_box.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"
#include "ui/shown_window.h"
#include "ui/window_font.h"

using rfid::LogPaneWidget;
using rfid::TForm1;
using rfid::TForm2;

namespace {

// A place with width 0 checks only the top-left corner (the component sizes itself).
QRect at(int x, int y) { return {x, y, 0, 0}; }
// The place of a standard 75 by 25 push button, used by most button rows of the table.
QRect button(int x, int y) { return {x, y, 75, 25}; }

// One row of the expected layout. A null text skips the text check; an empty literal such as "" is
// not null, so it is checked and must match an empty text.
struct Component {
  const char *name;
  const char *kind;  // class the component is, or derives from
  QString text;      // caption, title or initial text
  // nullopt skips the place check; a width of 0, as at() makes, checks only the top-left corner.
  std::optional<QRect> place;
  bool shown;    // its own visibility flag; for a page, whether its tab is shown
  bool enabled;  // its own enabled flag
};

// The order matters: a page sheet is a plain QWidget, so its tab text is looked up first. A widget
// of none of the listed kinds gives a null string, which only a row with a null text would accept.
QString textOf(const TForm1 &window, const QWidget *w) {
  // indexOf takes a non-const pointer and returns -1 for a widget that is not one of
  // PageControl1's pages.
  const int page = window.PageControl1->indexOf(const_cast<QWidget *>(w));
  if (page >= 0) return window.PageControl1->tabText(page);
  if (auto *g = qobject_cast<const QGroupBox *>(w)) return g->title();
  if (auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
  if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
  if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
  if (auto *m = qobject_cast<const QPlainTextEdit *>(w)) return m->toPlainText();
  if (auto *t = qobject_cast<const QTextEdit *>(w)) return t->toPlainText();
  return {};
}

// The user-information memo's start text: 160 bytes in eleven lines.
QString userInfoText() {
  // Every byte is written as two digits and a blank, three characters. The first line has 27
  // bytes, then four pairs of a 1-byte line and a 27-byte line, then a 1-byte line and a 20-byte
  // line: 27 + 4 × 28 + 1 + 20 = 160 bytes in 11 lines.
  const QString zero = QStringLiteral("00 ");
  QStringList lines{
      QStringLiteral("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                     "61 2D 9E B7 05 C3 02 08 21 00 00 ")};
  // Each iteration adds two lines: one byte, then 27 zero bytes.
  for (int i = 0; i < 4; ++i) lines << zero << zero.repeated(27);
  lines << zero << zero.repeated(20);
  return lines.join(QLatin1Char('\n'));
}

const std::vector<Component> &components() {
  // A function-local static, built on the first call. The status bar row's y of 595 - 28 puts its
  // bottom edge on the 595-pixel client height. The TabSheet2 to TabSheet3 rows expect hidden
  // tabs, and the send box rows record the controls' own flags, not whether their disabled group
  // lets them be used.
  static const std::vector<Component> table = {
      {"PageControl1", "QTabWidget", {}, QRect(8, 8, 521, 537), true, true},
      {"TabSheet1", "QWidget", "System Setting", {}, true, true},
      {"TabSheet2", "QWidget", "14443A-MF", {}, false, true},
      {"TabSheet5", "QWidget", "Ultralight", {}, false, true},
      {"TabSheet4", "QWidget", "14443 B", {}, false, true},
      {"TabSheet3", "QWidget", "15693", {}, false, true},
      // USB upgrade group.
      {"GroupBox2", "QGroupBox", "USB 升级命令", QRect(8, 8, 497, 124), true, true},
      {"Button1", "QPushButton", "USB升级", button(408, 16), true, true},
      {"Edit11", "QLineEdit", "8000", QRect(224, 21, 73, 21), true, true},
      {"Label1", "QLabel", "毫秒    ", at(316, 26), true, true},
      {"edt1", "QLineEdit", "", QRect(11, 57, 385, 21), true, true},
      {"btn1", "QPushButton", "装载程序", button(408, 54), true, true},
      {"btn2", "QPushButton", "WriteBin", button(408, 89), false, false},
      // Wireless upgrade group.
      {"GroupBox14", "QGroupBox", "无线升级命令", QRect(8, 136, 497, 98), true, true},
      {"Button2", "QPushButton", "RF LOAD", button(408, 19), true, true},
      {"Edit10", "QLineEdit", "", QRect(11, 57, 385, 21), false, true},
      {"Button14", "QPushButton", "装载程序", button(408, 54), true, true},
      // Send box.
      {"GroupBox15", "QGroupBox", "发送信息", QRect(10, 311, 493, 161), false, false},
      {"Memo2", "QPlainTextEdit", "AA 00 03 85 01 78 ff BB", QRect(8, 16, 425, 57), true, true},
      {"Label18", "QLabel", "周期：", at(21, 92), true, true},
      {"Edit2", "QLineEdit", "1000", QRect(69, 84, 51, 21), true, true},
      {"Label19", "QLabel", "毫秒      ", at(125, 92), true, true},
      {"CheckBox4", "QCheckBox", "自动发送", QRect(213, 88, 77, 17), true, false},
      {"Button8", "QPushButton", "发送数据", button(24, 120), true, false},
      {"Button11", "QPushButton", "载入数据", button(116, 120), true, false},
      {"Button13", "QPushButton", "另存为", button(214, 120), true, false},
      {"Button12", "QPushButton", "清空发送框", QRect(313, 120, 89, 25), true, false},
      // User-information group.
      {"GroupBox13", "QGroupBox", "480 Byte  UserInfo :    ", QRect(4, 338, 493, 169), false,
       false},
      {"Label4", "QLabel", "ReadUserInfo:          ", at(8, 18), true, true},
      {"Edit1", "QLineEdit", "00", QRect(109, 14, 37, 21), true, true},
      {"Label47", "QLabel", "Address  ", at(152, 17), true, true},
      {"Edit6", "QLineEdit", "A0", QRect(212, 13, 37, 21), true, true},
      {"Label49", "QLabel", "Length  (16HEX ) ", at(256, 17), true, true},
      {"Button9", "QPushButton", "Read", button(408, 10), true, false},
      {"Label5", "QLabel", "WriteUserInfo:          ", at(8, 42), true, true},
      {"Edit7", "QLineEdit", "00", QRect(109, 38, 37, 21), true, true},
      {"Label50", "QLabel", "Address  ", at(152, 41), true, true},
      {"Edit8", "QLineEdit", "A0", QRect(212, 37, 37, 21), true, true},
      {"Label51", "QLabel", "Length  (16HEX )   ", at(256, 41), true, true},
      {"Button10", "QPushButton", "Write", button(407, 40), true, false},
      {"Memo1", "QPlainTextEdit", userInfoText(), QRect(8, 66, 473, 90), true, true},
      // Page lists of the "Ultralight" page.
      {"ListBox1", "QListWidget", {}, {}, true, true},
      {"ListBox2", "QListWidget", {}, {}, true, true},
      // Reading-state group of the "15693" page.
      {"GroupBox12", "QGroupBox", "读卡状态切换", QRect(8, 452, 441, 57), true, true},
      {"RadioButton3", "QRadioButton", "读写状态", at(16, 21), true, true},
      {"RadioButton4", "QRadioButton", "USB数据调试状态状态            ", at(132, 21), true, true},
      {"RadioButton19", "QRadioButton", "自动检测卡状态", at(312, 21), true, true},
      // Log pane group and status bar.
      {"GroupBox3", "QGroupBox", "Data", QRect(544, 16, 391, 521), true, true},
      {"showm", "rfid::LogPaneWidget", "", QRect(8, 16, 377, 497), true, true},
      {"StatusBar1", "QStatusBar", {}, QRect(0, 595 - 28, 960, 28), true, true},
  };
  return table;
}

using WindowTest = ShownWindowTest;

// Each row is found by object name, so a renamed or missing component fails here before any other
// check of that row runs.
TEST_F(WindowTest, EveryComponentHasItsKindTextPlaceAndState) {
  for (const Component &c : components()) {
    SCOPED_TRACE(c.name);
    auto *w = window.findChild<QWidget *>(QLatin1String(c.name));
    ASSERT_NE(w, nullptr);
    // inherits accepts the named class or any class derived from it.
    EXPECT_TRUE(w->inherits(c.kind)) << w->metaObject()->className();
    if (!c.text.isNull()) {
      EXPECT_EQ(textOf(window, w), c.text);
    }
    if (c.place) {
      if (c.place->width() == 0) {
        EXPECT_EQ(w->pos(), c.place->topLeft());
      } else {
        EXPECT_EQ(w->geometry(), *c.place);
      }
    }
    // A page sheet is hidden by the tab widget whenever it is not current, so for a page the tab's
    // visibility stands in for its shown flag.
    const int page = window.PageControl1->indexOf(w);
    if (page >= 0) {
      EXPECT_EQ(window.PageControl1->isTabVisible(page), c.shown);
    } else {
      EXPECT_EQ(!w->isHidden(), c.shown);
    }
    // isEnabledTo the parent reads the widget's own flag regardless of disabled ancestors, so the
    // send box controls report their own state even inside their disabled group.
    EXPECT_EQ(w->isEnabledTo(w->parentWidget()), c.enabled);
  }
}

// The window's members must point at the very objects the names find, and sit under the expected
// parents, since the other tests reach components through the members.
TEST_F(WindowTest, MembersAreTheNamedComponents) {
  EXPECT_EQ(window.findChild<QLineEdit *>("Edit11"), window.Edit11);
  EXPECT_EQ(window.findChild<QPushButton *>("btn2"), window.btn2);
  EXPECT_EQ(window.findChild<LogPaneWidget *>("showm"), window.showm);
  EXPECT_EQ(window.findChild<QPlainTextEdit *>("Memo1"), window.Memo1);
  EXPECT_EQ(window.findChild<QRadioButton *>("RadioButton4"), window.RadioButton4);
  EXPECT_EQ(window.showm->parentWidget(), window.GroupBox3);
  EXPECT_EQ(window.GroupBox12->parentWidget(), window.TabSheet3);
  EXPECT_EQ(window.ListBox1->parentWidget(), window.GroupBox19);
  EXPECT_EQ(window.ListBox2->parentWidget(), window.GroupBox20);
  EXPECT_EQ(window.GroupBox15->parentWidget(), window.TabSheet1);
  EXPECT_EQ(window.GroupBox13->parentWidget(), window.TabSheet1);
}

// What an operator can see and use: the two upgrade groups' controls and the log pane. The
// hidden groups are neither visible nor enabled, whatever their controls' own flags.
TEST_F(WindowTest, OnlyTheUpgradeControlsAndTheLogPaneCanBeReached) {
  QStringList reachable;
  // An input is reachable when it has an object name, is not hidden on its way up to the window,
  // and is enabled together with all of its ancestors. Unnamed internal widgets, such as the tab
  // bar, are left out.
  for (QWidget *w : window.findChildren<QWidget *>()) {
    const bool input = w->inherits("QAbstractButton") || w->inherits("QLineEdit") ||
                       w->inherits("QPlainTextEdit") || w->inherits("QTextEdit") ||
                       w->inherits("QListWidget");
    if (input && !w->objectName().isEmpty() && w->isVisibleTo(&window) && w->isEnabled())
      reachable << w->objectName();
  }
  // Sorting removes any dependence on child order. The comparison is case-sensitive, so upper-case
  // names come before "btn1".
  reachable.sort();
  EXPECT_EQ(reachable,
            QStringList({"Button1", "Button14", "Button2", "Edit11", "btn1", "edt1", "showm"}));
  for (QWidget *hidden :
       {static_cast<QWidget *>(window.GroupBox15), static_cast<QWidget *>(window.GroupBox13)}) {
    EXPECT_FALSE(hidden->isVisibleTo(&window)) << hidden->objectName().toStdString();
    EXPECT_FALSE(hidden->isEnabled()) << hidden->objectName().toStdString();
  }
  // Memo1's own flag is enabled (see the table), but its hidden, disabled group makes it unusable.
  EXPECT_FALSE(window.Memo1->isEnabled());
  EXPECT_FALSE(window.Edit1->isVisibleTo(&window));
}

TEST_F(WindowTest, HiddenPagesCannotBeReachedByKeyboardOrWheel) {
  // Ctrl+Tab and Ctrl+Shift+Tab are sent six times each; every other page's tab is hidden, so page
  // 0 must stay current after each of them.
  window.Edit11->setFocus();
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(window.Edit11, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(window.Edit11, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  }
  EXPECT_EQ(window.PageControl1->currentIndex(), 0);
  QTabBar *bar = window.PageControl1->tabBar();
  bar->setFocus();
  // Arrow and End keys on the focused tab bar must not move to a hidden tab either.
  for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_End, Qt::Key_Left}) {
    QTest::keyClick(bar, key);
    EXPECT_EQ(window.PageControl1->currentIndex(), 0) << key;
  }
  // Wheel turns over the first tab, up and down; -360 is three notches at once.
  for (const int delta : {-120, -120, 120, -360}) {
    const QPointF at = bar->tabRect(0).center();
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(bar, &wheel);
    EXPECT_EQ(window.PageControl1->currentIndex(), 0) << delta;
  }
  // The 15693 page never showed, and its radio button was not toggled along the way.
  EXPECT_FALSE(window.TabSheet3->isVisible());
  EXPECT_FALSE(window.RadioButton4->isChecked());
}

TEST_F(WindowTest, WindowCaptionClientAreaAndFont) {
  EXPECT_EQ(window.windowTitle(), QStringLiteral("USB 升级程序 V1.5.2"));
  // 960 by 595 is the client area that the table's status bar place was worked out for.
  EXPECT_EQ(window.centralWidget()->size(), QSize(960, 595));
  EXPECT_EQ(window.font().families().value(0), QStringLiteral("MS Sans Serif"));
  EXPECT_EQ(window.font().pixelSize(), 11);
  EXPECT_EQ(window.Button1->font().pixelSize(), 11);
  // The status bar stays along the bottom edge when the window is resized.
  window.resize(1100, 760);
  // QTRY_COMPARE waits for the resize to reach the layout. bottom() is y + height - 1, so it
  // equals the height minus one when the bar touches the bottom edge.
  QTRY_COMPARE(window.StatusBar1->geometry().bottom(), window.centralWidget()->height() - 1);
  EXPECT_EQ(window.StatusBar1->width(), window.centralWidget()->width());
  EXPECT_EQ(window.StatusBar1->height(), 28);
  // The log group keeps its fixed place; only the status bar follows the new size.
  EXPECT_EQ(window.GroupBox3->geometry(), QRect(544, 16, 391, 521));
}

TEST_F(WindowTest, FormCreateSetsTabWidthPageListsAndWriteBin) {
  EXPECT_EQ(window.PageControl1->count(), 5);
  EXPECT_EQ(window.PageControl1->currentIndex(), 0);
  // 85 pixels is the tab width that the caption test below also measures against.
  EXPECT_EQ(window.PageControl1->tabBar()->tabRect(0).width(), 85);
  EXPECT_FALSE(window.btn2->isEnabled());

  QStringList pages;
  // The expected items are "00" through "15": two digits with a leading zero.
  for (int i = 0; i < 16; ++i) pages << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  // ListBox1 starts on row 0 and ListBox2 on row 4, each with exactly that one item selected.
  for (auto [list, selected] : {std::pair{window.ListBox1, 0}, std::pair{window.ListBox2, 4}}) {
    SCOPED_TRACE(list->objectName().toStdString());
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
    EXPECT_EQ(items, pages);
    EXPECT_EQ(list->currentRow(), selected);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(), pages[selected]);
  }
  EXPECT_TRUE(window.RadioButton3->isChecked());
  EXPECT_FALSE(window.RadioButton4->isChecked());
  EXPECT_FALSE(window.RadioButton19->isChecked());
  EXPECT_FALSE(window.CheckBox4->isChecked());
  // The timer is not running at start.
  EXPECT_FALSE(window.Timer1->isActive());
}

// The card pages are built on first use: a new window, shown, has their sheets empty and their
// components null; the send box's CheckBox4, whose handler runs the 14443A-MF page's loop,
// builds them when clicked; built again, nothing changes; built after the window was shown,
// they show with their page.
TEST(CardPagesOnFirstUse, NoneWithTheWindowTheSendBoxLoopBuildsThemOnce) {
  // A plain window, not the fixture's, so it is checked exactly as a new window comes up, before
  // anything has built its card pages.
  TForm1 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_FALSE(window.cardPagesBuilt());
  for (const QWidget *sheet :
       {window.TabSheet2, window.TabSheet5, window.TabSheet4, window.TabSheet3}) {
    EXPECT_TRUE(sheet->findChildren<QWidget *>().isEmpty()) << sheet->objectName().toStdString();
  }
  // Until the pages are built, their members stay null.
  EXPECT_EQ(window.GroupBox8, nullptr);
  EXPECT_EQ(window.ListBox1, nullptr);
  EXPECT_EQ(window.RadioButton4, nullptr);

  // The operator cannot reach the hidden, disabled send box; the test enables it to click.
  for (QWidget *w = window.CheckBox4; w != &window; w = w->parentWidget()) w->setEnabled(true);
  window.CheckBox4->click();
  ASSERT_TRUE(window.cardPagesBuilt());
  ASSERT_NE(window.CheckBox3, nullptr);
  EXPECT_FALSE(window.CheckBox3->isChecked());
  // Building the pages and running the loop's handler writes nothing to the log pane.
  EXPECT_TRUE(window.showm->toPlainText().isEmpty()) << window.showm->toPlainText().toStdString();
  EXPECT_EQ(window.ListBox2->currentRow(), 4);

  // A second buildCardPages call must leave the same children in the same order and keep the same
  // GroupBox8 object, so building is done only once.
  const QList<QWidget *> built = window.findChildren<QWidget *>();
  const QGroupBox *group = window.GroupBox8;
  window.buildCardPages();
  EXPECT_EQ(window.findChildren<QWidget *>(), built);
  EXPECT_EQ(window.GroupBox8, group);

  // Its tab shown for the test only: the operator has no way to the page.
  window.PageControl1->setTabVisible(window.PageControl1->indexOf(window.TabSheet3), true);
  window.PageControl1->setCurrentWidget(window.TabSheet3);
  // ASSERT, because the radio button's visibility can only be checked while its page is shown.
  ASSERT_TRUE(window.TabSheet3->isVisible());
  EXPECT_TRUE(window.RadioButton4->isVisible());
}

TEST_F(WindowTest, MemoOneHoldsOneHundredSixtyBytesInElevenLines) {
  const QStringList lines = window.Memo1->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 11);
  // Bytes per line as userInfoText lays them out; the total must come to 0xA0, which is 160.
  const int bytes[] = {27, 1, 27, 1, 27, 1, 27, 1, 27, 1, 20};
  int total = 0;
  for (int i = 0; i < 11; ++i) {
    // Three characters per byte, the trailing blank included.
    EXPECT_EQ(lines[i].size(), 3 * bytes[i]) << "line " << i + 1;
    total += static_cast<int>(lines[i].size()) / 3;
  }
  EXPECT_EQ(total, 0xA0);
}

// A null caption marks a separator.
struct MenuEntry {
  const char *name;
  const char *caption;
};

// Checks count and order first, so the per-index checks below never read past the end. Every
// action must be visible, enabled and have no shortcut.
void expectMenu(const QList<QAction *> &actions, const std::vector<MenuEntry> &expected) {
  ASSERT_EQ(actions.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const QAction *a = actions[static_cast<qsizetype>(i)];
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(a->objectName(), QLatin1String(expected[i].name));
    if (expected[i].caption == nullptr) {
      EXPECT_TRUE(a->isSeparator());
    } else {
      EXPECT_EQ(a->text(), QString::fromUtf8(expected[i].caption));
    }
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(a->shortcut().isEmpty());
  }
}

TEST_F(WindowTest, MainMenuAndPopupMenuItems) {
  // The window's menu bar is the MainMenu1 member itself, not a copy.
  EXPECT_EQ(window.menuBar(), window.MainMenu1);
  EXPECT_EQ(window.MainMenu1->objectName(), QStringLiteral("MainMenu1"));
  expectMenu(window.MainMenu1->actions(),
             {{"MenuItem1", "System"}, {"N3", "Style"}, {"N2", "About"}});
  expectMenu(window.MenuItem1->actions(), {{"N4", "Exit"}});
  expectMenu(window.N3->actions(), {{"N11", "Style 1"},
                                    {"N12", "Style 2"},
                                    {"N13", "Style 3"},
                                    {"N14", "Style 4"},
                                    {"N51", "Style 5"},
                                    {"N61", "Style 6"}});
  expectMenu(window.N2->actions(), {{"N5", "About QIRVO"},
                                    {"COM1", "COM Setting"},
                                    {"N10", "System Setting"},
                                    {"S50S701", "S50/S70"},
                                    {"Ultralight1", "Ultralight"},
                                    {"ISO14443B1", "ISO14443B"},
                                    {"ISO156931", "ISO15693"}});
  // N1 is the one separator, between the selection items and the clipboard items.
  expectMenu(window.PopupMenu1->actions(), {{"Clear1", "Clear"},
                                            {"Save1", "Save"},
                                            {"SelectAll1", "Select All"},
                                            {"N1", nullptr},
                                            {"Copy1", "Copy"},
                                            {"Paste1", "Paste"},
                                            {"Cut1", "Cut"}});
}

TEST_F(WindowTest, LogPaneContextMenuOpensThePopup) {
  // The request is emitted from a zero timer, so it fires while QTRY_VERIFY is processing events
  // rather than before the wait starts.
  QTimer::singleShot(0, [&] { emit window.showm->customContextMenuRequested(QPoint(10, 10)); });
  QTRY_VERIFY(window.PopupMenu1->isVisible());
  // Hidden again, so the popup does not stay open after the test.
  window.PopupMenu1->hide();
}

TEST_F(WindowTest, FileDialogsArePersistentAndNotNative) {
  // Both dialogs are named children of the window, kept rather than made per use, and they use
  // Qt's own dialog, whose fileNameEdit field is the one the upgrade tests type a path into.
  for (QFileDialog *dialog : {window.SaveDialog1.get(), window.OpenDialog1.get()}) {
    SCOPED_TRACE(dialog->objectName().toStdString());
    EXPECT_EQ(window.findChild<QFileDialog *>(dialog->objectName()), dialog);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_FALSE(dialog->isVisible());
  }
  EXPECT_EQ(window.SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
  // Saving over an existing file opens no confirmation box.
  EXPECT_TRUE(window.SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(window.OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);
}

TEST_F(WindowTest, TabKeyVisitsTheReachableControlsInOrder) {
  // Keyboard focus needs an active window; QTRY_COMPARE waits for the focus event to arrive.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), window.PageControl1->tabBar());
  // The tab bar has no object name, so it is reported as PageControl1; no focus at all is reported
  // as "(none)".
  auto name = [&](QWidget *w) {
    if (w == window.PageControl1->tabBar()) return QStringLiteral("PageControl1");
    return w == nullptr ? QStringLiteral("(none)") : w->objectName();
  };
  QStringList visited{name(QApplication::focusWidget())};
  // Eight Tabs pass through all seven reachable controls and return to the tab bar, so the cycle
  // includes no hidden or disabled control. The expected order is the Tab order, not the controls'
  // places: Edit11 follows btn1.
  for (int i = 0; i < 8; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << name(QApplication::focusWidget());
  }
  EXPECT_EQ(visited, QStringList({"PageControl1", "Button1", "edt1", "btn1", "Edit11", "Button2",
                                  "Button14", "showm", "PageControl1"}));
}

// The room its style gives a control's caption, against the caption's width in the font the
// control resolves.
struct CaptionRoom {
  // Control's name, or "tab N" for a tab.
  QString control;
  QString text;
  // Width the style leaves for the caption text.
  int room;
  // Width the caption needs in the control's resolved font.
  int width;
};

int captionWidth(const QWidget &w, const QString &text) {
  // TextShowMnemonic measures an '&' as an underline, not as a character.
  return w.fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

std::vector<CaptionRoom> captionRooms(const TForm1 &window) {
  std::vector<CaptionRoom> rooms;
  // Every tab, hidden ones included, at the width the bar gives them all.
  const QTabBar *bar = window.PageControl1->tabBar();
  // count() includes the hidden tabs, each measured at the one width PageControl1 gives every tab.
  for (int i = 0; i < bar->count(); ++i) {
    QStyleOptionTab option;
    option.initFrom(bar);
    option.shape = bar->shape();
    option.text = bar->tabText(i);
    option.rect = QRect(0, 0, window.PageControl1->tabWidth(), bar->height());
    // The style's text rectangle, the tab less its margins.
    const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
    rooms.push_back({QStringLiteral("tab %1").arg(i), option.text, room.width(),
                     captionWidth(*bar, option.text)});
  }
  // Every button, check box and radio button, on the first page and on the hidden ones.
  for (const QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
    // Buttons without a caption have nothing to fit.
    if (b->text().isEmpty()) continue;
    QStyle::SubElement contents;
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    if (qobject_cast<const QPushButton *>(b) != nullptr) {
      contents = QStyle::SE_PushButtonContents;
    } else if (qobject_cast<const QCheckBox *>(b) != nullptr) {
      contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton *>(b) != nullptr) {
      contents = QStyle::SE_RadioButtonContents;
    } else {
      // Other button kinds have no contents element among these three and are skipped.
      continue;
    }
    const QRect room = b->style()->subElementRect(contents, &option, b);
    rooms.push_back({b->objectName(), option.text, room.width(), captionWidth(*b, option.text)});
  }
  return rooms;
}

// The window's fixed places are measured for a font of MS Sans Serif's widths: in it, every
// caption fits its control whole. A wider font (a fresh system's own sans serif) cuts them.
TEST_F(WindowTest, EveryCaptionFitsItsControlInTheFontItResolves) {
  // QFontInfo reports the family actually resolved, which can differ from the family the window
  // asks for.
  const QString family = QFontInfo(window.font()).family();
  EXPECT_TRUE(rfid::windowLayoutFamilies().contains(family))
      << "the window's font resolves to " << family.toStdString() << ", not to one of "
      << rfid::windowLayoutFamilies().join(QStringLiteral(", ")).toStdString();
  const std::vector<CaptionRoom> rooms = captionRooms(window);
  // At least 40 measured captions, so a short list (for example with no captions found) cannot
  // pass the check below vacuously.
  EXPECT_GE(rooms.size(), 40u);
  for (const CaptionRoom &c : rooms) {
    EXPECT_LE(c.width, c.room) << c.control.toStdString() << " \"" << c.text.toStdString()
                               << "\" in " << QFontInfo(window.font()).family().toStdString();
  }
}

// The lines a program prints; a failure to run it or a non-zero exit fails the test.
QStringList outputLines(const QString &program, const QStringList &arguments) {
  QProcess process;
  // A failure to start shows up as waitForFinished returning false, and so fails the check below.
  process.start(program, arguments);
  const bool finished = process.waitForFinished(60000);
  // stderr is added to the failure to show why the program failed.
  EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
      << program.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString() << ": "
      << process.readAllStandardError().toStdString();
  // SkipEmptyParts drops the empty piece after the final newline.
  return QString::fromUtf8(process.readAllStandardOutput())
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What the tool's own install set (scripts/install-deps.sh, what `make run` installs) brings is
// all a fresh machine has: a font of a family the window is laid out for must be among the
// files of its packages, not only among those that the test set happens to pull in.
TEST(WindowFont, TheToolsInstallSetBringsAFamilyTheWindowIsLaidOutFor) {
  // Both dpkg-query and the package list need a Debian package database; without it the test is
  // skipped, not failed.
  if (QStandardPaths::findExecutable(QStringLiteral("dpkg-query")).isEmpty())
    GTEST_SKIP() << "no Debian package database on this system";
  // The script's --list mode prints the install set's packages, one per line.
  const QStringList packages = outputLines(
      QStringLiteral("bash"),
      {QStringLiteral(RFID_SOURCE_DIR "/scripts/install-deps.sh"), QStringLiteral("--list")});
  ASSERT_FALSE(packages.isEmpty());
  // Font files by extension, in any case.
  const QRegularExpression fontFile(QStringLiteral("\\.(ttf|otf|ttc|otc|pfb|woff2?)$"),
                                    QRegularExpression::CaseInsensitiveOption);
  QStringList families;
  for (const QString &package : packages) {
    for (const QString &file : outputLines(QStringLiteral("dpkg-query"), {"-L", package})) {
      // dpkg-query -L also lists directories and files that may be absent; only existing regular
      // files are scanned.
      if (!fontFile.match(file).hasMatch() || !QFileInfo(file).isFile()) continue;
      // fc-scan prints one line per face, and a face with several family names lists them
      // comma-separated.
      for (const QString &names :
           outputLines(QStringLiteral("fc-scan"), {QStringLiteral("--format=%{family}\n"), file}))
        families += names.split(QLatin1Char(','));
    }
  }
  // Duplicates are removed only to keep the failure message short.
  families.removeDuplicates();
  bool found = false;
  // One family of the window's layout list is enough.
  for (const QString &family : rfid::windowLayoutFamilies()) found |= families.contains(family);
  EXPECT_TRUE(found) << "the tool's install set brings none of "
                     << rfid::windowLayoutFamilies().join(QStringLiteral(", ")).toStdString()
                     << "; its families: " << families.join(QStringLiteral(", ")).toStdString();
}

TEST(AboutBox, CaptionPlaceAndContents) {
  // The box is constructed but not shown; its starting state is checked.
  TForm2 box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("RFID-QIRVO"));
  EXPECT_EQ(box.pos(), QPoint(192, 114));
  EXPECT_EQ(box.Panel1->geometry(), QRect(22, 26, 377, 170));
  EXPECT_EQ(box.Panel1->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(box.Label1->text(), QStringLiteral("RFID - QIRVO  V 2.0   "));
  EXPECT_EQ(box.Label1->pos(), QPoint(88, 72));
  EXPECT_EQ(box.Label1->font().pixelSize(), 19);
  EXPECT_EQ(box.font().pixelSize(), 11);
  const Qt::WindowFlags flags = box.windowFlags();
  // Minimize and close buttons, but no maximize button.
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(box.isVisible());
}

}  // namespace
