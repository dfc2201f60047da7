// The hidden card pages and the user-information group through the window's own components,
// on the real device library function.so answering from the simulated reader's cards.
#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/card_commands.h"
#include "cards/device_library.h"
#include "drivers/sim/card_side.h"
#include "support/qt_print.h"
#include "upgrade_window.h"

using rfid::LogPaneWidget;

namespace {

using rfidsim::cards;
using rfidsim::Procedure;

// The box text for a data length that does not match the field; the cases expect it with no icon.
const QString kLengthText =
    QStringLiteral("input error,the data length is not accord,please checkout again.. ");

// Takes the size from the view, so a text with no terminating NUL converts correctly.
QString boxText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The conversion error's text for the string the window tried to convert; hex fields show a
// leading '$' (flagr "x" gives invalid("$x")), while count fields show as typed (numberr "5y"
// gives invalid("5y")).
QString invalid(const char *text) {
  return QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(text));
}

class CardPagesTest : public e2e::UpgradeWindowTest {
 public:
  // Runs once for the suite, binding the loaded library globally so that every card command of
  // each window goes through it; on failure, every test in the suite fails.
  static void SetUpTestSuite() {
    std::string error;
    const auto library = rfid::loadDeviceLibrary(RFID_BIN_DIR, error);
    ASSERT_TRUE(library) << error;
    rfid::boundDeviceLibrary() = *library;
  }

  // runCases and several tests call this again between cases to start from the start fields, so
  // each step here has to cope with being repeated.
  void SetUp() override {
    e2e::UpgradeWindowTest::SetUp();
    window().buildCardPages();
    // Each test and case starts from the simulated reader's default cards, with no recorded calls
    // and no fault.
    cards().reset();
    // The user-information group is hidden and disabled; its buttons are clicked here only.
    window().GroupBox13->setEnabled(true);
    window().Button9->setEnabled(true);
    window().Button10->setEnabled(true);
  }
  // Leaves no tags, fault or calls behind for the next test.
  void TearDown() override { cards().reset(); }

  // EXPECT rather than ASSERT, so a missing widget is recorded and nullptr is returned for the
  // caller to handle.
  template <class T>
  T *find(const char *name) {
    T *w = window().findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  // Clears the log and the calls, clicks the button, and checks that the handler left the
  // window-text colour: a line written after it is in the automatic colour.
  std::vector<e2e::Box> press(const char *name) {
    window().showm->clear();
    cards().clearCalls();
    auto *b = find<QPushButton>(name);
    // find has already recorded the failure; no click and no boxes.
    if (b == nullptr) return {};
    const std::vector<e2e::Box> boxes = click(b);
    lines = log();
    window().showm->add("after");
    const auto colours = e2e::lineColours(*window().showm);
    EXPECT_FALSE(colours.empty());
    if (!colours.empty()) {
      // std::nullopt is the automatic colour, so any colour left set by the handler shows on
      // "after".
      EXPECT_EQ(colours.back(), std::nullopt) << name << " left the highlight colour set";
    }
    return boxes;
  }

  // Only the one call of the procedure reached the library, with these arguments.
  static void expectCall(Procedure procedure, const std::vector<int32_t> &arguments) {
    const auto calls = cards().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].procedure, procedure);
    EXPECT_EQ(calls[0].arguments, arguments);
  }

  // The coloured lines of the log, as the highlight colour or not, without empty lines.
  std::vector<bool> highlighted() {
    std::vector<bool> lit;
    const QColor highlight = LogPaneWidget::menuHighlightColour();
    for (const auto &c : e2e::lineColours(*window().showm)) lit.push_back(c == highlight);
    // The last entry is that of "after", added by press.
    if (!lit.empty()) lit.pop_back();  // "after"
    return lit;
  }

  // The log as the last press left it, without "after".
  QStringList lines;
};

// Tag i's uid bytes run i * 8 to i * 8 + 7, so tag 0 holds 00..07 and tag 1 holds 08..0F; every
// byte fits in 8 bits for up to 32 tags, and the cases use at most 30.
std::vector<rfidsim::Tag15693> tags(int n) {
  std::vector<rfidsim::Tag15693> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    for (uint8_t b = 0; b < 8; ++b) all[i].uid[b] = static_cast<uint8_t>(i * 8 + b);
  return all;
}

// The bytes are printed from the last to the first: for i = 1, "The 2th card snr is  ：0F 0E 0D 0C
// 0B 0A 09 08 ".
QString uidLine(int i) {
  QString uid;
  for (int b = 7; b >= 0; --b)
    uid += QStringLiteral("%1 ").arg(i * 8 + b, 2, 16, QLatin1Char('0')).toUpper();
  return QStringLiteral("The %1th card snr is  ：").arg(i + 1) + uid;
}

// Thirty tags report a count of 1E, yet only 25 are listed, as many as the buffer holds.
TEST_F(CardPagesTest, InventoryOfNoneOneElevenAndMoreCardsThanTheBufferHolds) {
  const struct {
    int tags;
    QString count;
    int listed;
  } cases[] = {{0, "00", 0}, {1, "01", 1}, {11, "0B", 11}, {30, "1E", 25}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tags);
    cards().setTags(tags(c.tags));
    EXPECT_TRUE(press("Button6").empty());
    expectCall(Procedure::ISO15693_Inventory, {});
    // Four lines besides the uids: "success..", the count, the raw bytes and the closing empty
    // line.
    ASSERT_EQ(lines.size(), 4 + c.listed);
    EXPECT_EQ(lines[0], QStringLiteral("success.."));
    EXPECT_EQ(lines[1], QStringLiteral("the card number is : ") + c.count);
    const QString raw = QStringLiteral("the receive card datas is :");
    EXPECT_TRUE(lines[2].startsWith(raw));
    // Twenty characters of raw text per listed card, so 25 listed cards add 500 characters, not
    // 600.
    EXPECT_EQ(lines[2].size(), raw.size() + 20 * c.listed);
    for (int i = 0; i < c.listed; ++i) EXPECT_EQ(lines[3 + i], uidLine(i));
    EXPECT_EQ(lines.last(), QString()) << "an empty line ends the inventory";
    // Every non-empty line of an inventory is in the highlight colour.
    EXPECT_EQ(highlighted(), std::vector<bool>(static_cast<std::size_t>(3 + c.listed), true));
  }
  // cdate takes byte pairs from the end: "ABCDE" gives DE then BC, and the leading unpaired "A" is
  // dropped, so "A" alone gives an empty string.
  EXPECT_EQ(window().cdate(QStringLiteral("0123456789ABCDEF")),
            QStringLiteral("EF CD AB 89 67 45 23 01 "));
  EXPECT_EQ(window().cdate(QStringLiteral("ABCDE")), QStringLiteral("DE BC "));
  EXPECT_EQ(window().cdate(QStringLiteral("A")), QString());
}

// A fault with a code gives the failure line, the reason line and an empty line; a fault without
// one gives the time-out line and the empty line.
TEST_F(CardPagesTest, InventoryFailures) {
  cards().setFault({1, 0x83, Procedure::ISO15693_Inventory});
  press("Button6");
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("false"))) << lines[0].toStdString();
  // "false" is 5 characters and the time stamp after it is 11.
  EXPECT_EQ(lines[0].size(), 5 + 11);  // the time stamp behind it
  EXPECT_EQ(lines[1], QStringLiteral("The card is not exist...."));
  cards().setFault({4, std::nullopt, Procedure::ISO15693_Inventory});
  press("Button6");
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("false,the reason is :time out reply.....")));
}

// A click of a command button with the fields set first: the message box it shows (the error
// box of a conversion error, or a plain box), the library call and the lines.
struct FieldCase {
  // Names the case in SCOPED_TRACE.
  const char *name;
  // Field object names with the text to set first; for a list the text is the row, and for a radio
  // button the text is ignored and the button is clicked.
  std::vector<std::pair<const char *, QString>> fields;
  // The one message box expected, or none at all.
  std::optional<QString> box;
  // Critical for a conversion error, no icon for the window's own boxes.
  bool errorIcon = false;
  std::optional<std::vector<int32_t>> arguments;  // none: no library call
  QStringList lines;
};

// An ASSERT in here returns from runCases, ending the cases that remain as well as the current
// one.
void runCases(CardPagesTest &test, const char *buttonName, Procedure procedure,
              const std::vector<FieldCase> &cases) {
  for (const FieldCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts again from the start fields, so only the fields it lists differ.
    test.SetUp();
    for (const auto &[field, text] : c.fields) {
      QWidget *w = test.window().findChild<QWidget *>(QLatin1String(field));
      ASSERT_NE(w, nullptr) << field;
      if (auto *e = qobject_cast<QLineEdit *>(w)) e->setText(text);
      if (auto *m = qobject_cast<QPlainTextEdit *>(w)) m->setPlainText(text);
      if (auto *l = qobject_cast<QListWidget *>(w)) l->setCurrentRow(text.toInt());
      if (auto *r = qobject_cast<QRadioButton *>(w)) r->click();
    }
    const auto boxes = test.press(buttonName);
    if (c.box) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, *c.box);
      EXPECT_EQ(boxes[0].title, QStringLiteral("RFID"));
      EXPECT_EQ(boxes[0].icon, c.errorIcon ? QMessageBox::Critical : QMessageBox::NoIcon);
    } else {
      // The streamed text is evaluated only when the check fails, that is when a box exists, so
      // boxes[0] is valid there.
      EXPECT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
    }
    if (c.arguments) {
      CardPagesTest::expectCall(procedure, *c.arguments);
    } else {
      EXPECT_TRUE(cards().calls().empty());
    }
    // A refused case expects an empty log: nothing is written before the box.
    EXPECT_EQ(test.lines, c.lines);
  }
}

// Block b as four bytes of value b: blockBytes(1, 2) is "01 01 01 01 02 02 02 02 ", which is what
// the default tag's blocks read as.
QString blockBytes(int first, int count) {
  QString text;
  for (int b = first; b < first + count; ++b)
    text += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper().repeated(4);
  return text;
}

TEST_F(CardPagesTest, Iso15693Read) {
  // Arguments are flag, start and count from flagr, startr and numberr ("02", "01", "05" give
  // 0x02, 1, 5); 63 blocks reach the library and the tag refuses them, while 64 and -1 are refused
  // with a box before any call.
  runCases(
      *this, "Button38", Procedure::ISO15693_Read,
      {
          {"start fields",
           {},
           {},
           false,
           {{0x02, 1, 5}},
           {"success", "the card datas is : " + blockBytes(1, 5), ""}},
          {"0 blocks",
           {{"numberr", "0"}},
           {},
           false,
           {{0x02, 1, 0}},
           {"success", "the card datas is : ", ""}},
          {"63 blocks, past the tag",
           {{"numberr", "63"}, {"startr", "0"}},
           {},
           false,
           {{0x02, 0, 63}},
           {"false", "Command false.....", "The Block Do Not Exist....", ""}},
          {"64 blocks", {{"numberr", "64"}}, boxText(rfid::kTooManyReadBlocksText), false, {}, {}},
          {"-1 blocks", {{"numberr", "-1"}}, boxText(rfid::kTooManyReadBlocksText), false, {}, {}},
          {"count and flags wrong",
           {{"numberr", "5y"}, {"flagr", "x"}},
           invalid("5y"),
           true,
           {},
           {}},
          {"flags wrong", {{"flagr", "x"}}, invalid("$x"), true, {}, {}},
          {"count with a NUL",
           {{"numberr", QStringLiteral("5") + QChar(0)}},
           QStringLiteral("'5") + QChar(0) + QStringLiteral("' is not a valid integer value"),
           true,
           {},
           {}},
          // Markup in a field is shown as the characters it is, and loads nothing.
          {"count with markup", {{"numberr", "<b>5</b>"}}, invalid("<b>5</b>"), true, {}, {}},
          {"start with a picture",
           {{"startr", "<img src=\"/usr/share/icons/hicolor/48x48/apps/rfid.png\">"}},
           invalid("<img src=\"/usr/share/icons/hicolor/48x48/apps/rfid.png\">"),
           true,
           {},
           {}},
      });
}

TEST_F(CardPagesTest, Iso15693Write) {
  // Arguments are flag, start and count from flagw, startw and numberw; the data field's
  // separators are skipped, seven digits make no whole match for one block, and count 0 needs no
  // data at all.
  runCases(
      *this, "Button39", Procedure::ISO15693_Write,
      {
          {"start fields", {}, {}, false, {{0x42, 5, 1}}, {"success", ""}},
          {"seven digits", {{"dataw", "1111111"}}, kLengthText, false, {}, {}},
          {"separators", {{"dataw", "11-22:33 44"}}, {}, false, {{0x42, 5, 1}}, {"success", ""}},
          {"count 0, no digits",
           {{"numberw", "0"}, {"dataw", "xyz"}},
           {},
           false,
           {{0x42, 5, 0}},
           {"success", ""}},
          {"negative count", {{"numberw", "-1"}, {"dataw", ""}}, kLengthText, false, {}, {}},
          {"count wrong", {{"numberw", "1x"}, {"dataw", "xyz"}}, invalid("1x"), true, {}, {}},
          {"65 blocks",
           {{"numberw", "65"}, {"dataw", QString(520, QLatin1Char('5'))}},
           boxText(rfid::kTooManyWriteBlocksText),
           false,
           {},
           {}},
          {"start wrong", {{"startw", ""}}, invalid(""), true, {}, {}},
          {"past the tag",
           {{"startw", "27"}, {"numberw", "2"}, {"dataw", "1111111122222222"}},
           {},
           false,
           {{0x42, 27, 2}},
           {"false", "Command false.....", "The Block Do Not Exist....", ""}},
      });
  // The separators case reached the tag's block 5 as four bytes.
  SetUp();
  // Repeats the separators case alone to read back what reached the tag and the call.
  window().dataw->setText(QStringLiteral("11-22:33 44"));
  press("Button39");
  EXPECT_EQ(cards().tags()[0].blocks[5], (rfidsim::Block{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(cards().calls()[0].data, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

// Each All button changes only the first argument of its own command.
TEST_F(CardPagesTest, UltralightModePairsAreIndependent) {
  const struct {
    const char *all;  // the "All" button checked, or none
    std::vector<int32_t> request, read, write;
  } cases[] = {
      {nullptr, {0}, {0, 0}, {0, 3, 4}},
      {"Ula", {1}, {0, 0}, {0, 3, 4}},
      {"Ulaa", {0}, {1, 0}, {0, 3, 4}},
      {"Ulaaa", {0}, {0, 0}, {1, 3, 4}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.all ? c.all : "Idle");
    // A fresh window is needed so that the previous case's clicked button is undone.
    newWindow();
    // The card pages are built again for the new window.
    window().buildCardPages();
    if (c.all) find<QRadioButton>(c.all)->click();
    int checked = 0;
    for (const char *name : {"Uli", "Ula", "Ulii", "Ulaa", "Uliii", "Ulaaa"})
      checked += find<QRadioButton>(name)->isChecked() ? 1 : 0;
    // Three pairs, one checked each: a click in one pair leaves the other two pairs alone.
    EXPECT_EQ(checked, 3) << "one of each pair";
    press("Button55");
    expectCall(Procedure::UL_Request, c.request);
    press("Button18");
    expectCall(Procedure::UL_HLRead, c.read);
    press("Button54");
    // Write arguments are mode, count and page: count 3 from Edit9 and page 4 from ListBox2's
    // start row.
    expectCall(Procedure::UL_HLWrite, c.write);
  }
}

// A second halt fails with an empty line in place of a reason, and a request after the halt finds
// no card.
TEST_F(CardPagesTest, UltralightRequestHaltAndRead) {
  press("Button55");
  EXPECT_EQ(lines, QStringList({"success", "the card snr is.. 04 A1 B2 C3 D4 E5 F6 ", ""}));
  press("Button17");
  EXPECT_EQ(lines, QStringList({"success", ""}));
  press("Button17");
  EXPECT_EQ(lines, QStringList({"false", "Command false.....", "", ""}));
  press("Button55");
  EXPECT_EQ(lines, QStringList({"false", "Command false.....", "The card is not exist....", ""}));

  cards().reset();
  // The default card is copied, changed at pages 8 and 15 and set back.
  auto card = *cards().ultralight();
  card.pages[8] = {0x80, 0x81, 0x82, 0x83};
  card.pages[15] = {0xF0, 0xF1, 0xF2, 0xF3};
  cards().setUltralight(card);
  const struct {
    int row;
    int32_t page;
    // A read from page 15 continues at pages 0 to 2, which hold the serial number with its two
    // check bytes, each computed as the XOR shown.
    QString data;
  } reads[] = {
      {8, 8, "80 81 82 83 " + QStringLiteral("00 ").repeated(12)},
      {15, 15,
       "F0 F1 F2 F3 04 A1 B2 " +
           QStringLiteral("%1 ").arg(0x88 ^ 0x04 ^ 0xA1 ^ 0xB2, 2, 16, QLatin1Char('0')).toUpper() +
           "C3 D4 E5 F6 " +
           QStringLiteral("%1 ").arg(0xC3 ^ 0xD4 ^ 0xE5 ^ 0xF6, 2, 16, QLatin1Char('0')).toUpper() +
           "48 00 00 "},
  };
  for (const auto &r : reads) {
    SCOPED_TRACE(r.row);
    window().ListBox1->setCurrentRow(r.row);
    press("Button18");
    // The row selected is the page read, so row 8 reads page 8.
    expectCall(Procedure::UL_HLRead, {0, r.page});
    EXPECT_EQ(lines, QStringList({"success", "the card snr is.. 04 A1 B2 C3 D4 E5 F6 ",
                                  "the card data is.. " + r.data, ""}));
  }
  // A fault with no code leaves an empty line where the reason would stand.
  cards().setFault({1, std::nullopt, Procedure::UL_HLRead});
  press("Button18");
  EXPECT_EQ(lines, QStringList({"false", "Command false.....", "", ""}));
}

// The page lists keep exactly one item selected whatever the operator does with the mouse and
// the keys, and the read and the write take the page of the item shown selected.
TEST_F(CardPagesTest, UltralightPageListsKeepOneItemSelected) {
  // Shown here only: the operator cannot reach the page.
  const int sheet = window().PageControl1->indexOf(window().TabSheet5);
  // The page is shown so that the mouse clicks below land on items that are laid out.
  window().PageControl1->setTabVisible(sheet, true);
  window().PageControl1->setCurrentIndex(sheet);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window().ListBox1));

  const struct {
    QListWidget *list;
    const char *button;
    Procedure procedure;
    std::vector<int32_t> arguments;  // the call's, without the page
  } lists[] = {{window().ListBox1, "Button18", Procedure::UL_HLRead, {0}},
               {window().ListBox2, "Button54", Procedure::UL_HLWrite, {0, 0}}};
  // A count of 0 means the write takes no data.
  window().Edit9->setText(QStringLiteral("0"));  // the write needs no data
  for (const auto &l : lists) {
    SCOPED_TRACE(l.list->objectName().toStdString());
    QWidget *view = l.list->viewport();
    // The centre of a row's item in viewport coordinates, where the mouse clicks go.
    const auto itemAt = [&](int row) { return l.list->visualItemRect(l.list->item(row)).center(); };
    // Checks the selection, then presses the button and expects the call's page to be that row; an
    // ASSERT here returns only from the lambda.
    const auto expectSelected = [&](int row) {
      const QList<QListWidgetItem *> selected = l.list->selectedItems();
      ASSERT_EQ(selected.size(), 1);
      EXPECT_EQ(l.list->row(selected.front()), row);
      auto arguments = l.arguments;
      arguments.push_back(row);
      press(l.button);
      expectCall(l.procedure, arguments);
    };
    const struct {
      const char *name;
      std::function<void()> action;
      // Ctrl+click and Ctrl+Space on the selected item leave it selected, and even clearSelection
      // from code leaves row 8 selected.
      int selected;  // the row selected after it
    } steps[] = {
        {"Ctrl+click on the selected item",
         [&] { QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, itemAt(8)); }, 8},
        {"Ctrl+Space", [&] { QTest::keyClick(l.list, Qt::Key_Space, Qt::ControlModifier); }, 8},
        {"Ctrl+click on another item",
         [&] { QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, itemAt(3)); }, 3},
        {"the selection cleared", [&] { l.list->clearSelection(); }, 8},
    };
    for (const auto &step : steps) {
      SCOPED_TRACE(step.name);
      // Focus is needed for Ctrl+Space to reach the list; each step starts from a plain click on
      // row 8.
      l.list->setFocus();
      QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, itemAt(8));
      expectSelected(8);
      step.action();
      expectSelected(step.selected);
    }
  }
}

TEST_F(CardPagesTest, UltralightWriteCounts) {
  const QString snr = QStringLiteral("the card snr is.. 04 A1 B2 C3 D4 E5 F6 ");
  const QString pages64 = QString(512, QLatin1Char('7'));
  // The count is hex and cut to its low byte before both the limit check and the call: "100" is
  // sent as 0, "40" (64 pages, 256 bytes of data) reaches the card, and "1FF" becomes FF, past the
  // limit, so a box.
  runCases(
      *this, "Button54", Procedure::UL_HLWrite,
      {
          {"03", {}, {}, false, {{0, 3, 4}}, {"success", snr, ""}},
          {"04", {{"Edit9", "04"}}, invalid("$"), true, {}, {}},
          {"0", {{"Edit9", "0"}, {"Edit56", ""}}, {}, false, {{0, 0, 4}}, {"success", snr, ""}},
          {"100", {{"Edit9", "100"}, {"Edit56", ""}}, {}, false, {{0, 0, 4}}, {"success", snr, ""}},
          {"40",
           {{"Edit9", "40"}, {"Edit56", pages64}},
           {},
           false,
           {{0, 64, 4}},
           {"false", "Command false.....", "The Block Do Not Exist....", ""}},
          {"41",
           {{"Edit9", "41"}, {"Edit56", pages64}},
           boxText(rfid::kTooManyPagesText),
           false,
           {},
           {}},
          {"1FF", {{"Edit9", "1FF"}}, boxText(rfid::kTooManyPagesText), false, {}, {}},
          {"empty", {{"Edit9", ""}}, invalid("$"), true, {}, {}},
          {"x3", {{"Edit9", "x3"}}, invalid("$x3"), true, {}, {}},
          {"page 1 is locked",
           {{"Edit9", "1"}, {"ListBox2", "1"}},
           {},
           false,
           {{0, 1, 1}},
           {"false", "Command false.....", "The Object have been locked....", ""}},
      });
  // The start fields wrote their twelve bytes at page 4.
  SetUp();
  // The start fields write their twelve bytes from page 4 on, filling pages 4 to 6 and leaving
  // page 7 at zero.
  press("Button54");
  const auto card = *cards().ultralight();
  EXPECT_EQ(card.pages[4], (rfidsim::Block{0x11, 0x11, 0x11, 0x11}));
  EXPECT_EQ(card.pages[6], (rfidsim::Block{0x33, 0x33, 0x33, 0x33}));
  EXPECT_EQ(card.pages[7], (rfidsim::Block{0, 0, 0, 0}));
}

TEST_F(CardPagesTest, TypeBRequestAndIdentityCard) {
  press("Button31");
  // The Type B request writes its lines in the window-text colour, unlike the inventory.
  EXPECT_EQ(lines, QStringList({"success", "50 12 34 56 78 00 00 00 ", ""}));
  EXPECT_EQ(highlighted(), std::vector<bool>(2, false));
  cards().setFault({1, 0x83, Procedure::TypeB_Request});
  press("Button31");
  EXPECT_EQ(lines, QStringList({"false", "Command false.....", "The card is not exist....", ""}));
  EXPECT_EQ(highlighted(), std::vector<bool>(3, false));

  // A count byte of 0 means one card; any other value, up to FF, means more than one.
  const struct {
    uint8_t count;
    QString says;
  } sfz[] = {{0x00, "It is only one card..."},
             {0x01, "It is more than one card..."},
             {0xFF, "It is more than one card..."}};
  for (const auto &c : sfz) {
    SCOPED_TRACE(int(c.count));
    cards().reset();
    cards().setIdentityCard(rfidsim::IdentityCard{c.count, {1, 2, 3, 4, 5, 6, 7, 8}});
    press("Button7");
    // The identity-card command is always called with 0x26 and 0.
    expectCall(Procedure::TYPEB_SFZSNR, {0x26, 0});
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("success..")));
    // "success.." is 9 characters, and the time stamp after it is 11.
    EXPECT_EQ(lines[0].size(), 9 + 11) << "the time stamp behind it";
    EXPECT_EQ(lines[1], c.says);
    EXPECT_EQ(lines[2], QStringLiteral("the receive card number is :01 02 03 04 05 06 07 08 "));
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(highlighted(), std::vector<bool>(3, true));
  }
  cards().setFault({1, 0x8B, Procedure::TYPEB_SFZSNR});
  press("Button7");
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0].size(), 5 + 11);
  EXPECT_EQ(lines[1], QStringLiteral("Get The Wrong Snr during anticollison loop...."));
  cards().setFault({4, std::nullopt, Procedure::TYPEB_SFZSNR});
  press("Button7");
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("false,the reason is :time out reply.....")));
  // "false,the reason is :" is 21 characters, "time out reply....." is 19, and the stamp is 11.
  EXPECT_EQ(lines[0].size(), 21 + 19 + 11);
}

// A library that answers success and writes nothing: the window's buffers were zero-filled, so
// every byte shown is 00 and a count byte left alone means one card.
TEST_F(CardPagesTest, ASuccessThatWritesNothingShowsZeroBytes) {
  // The zero bytes expected below come from the window's buffers, not from the card.
  const QString zeros7 = QStringLiteral("00 ").repeated(7);
  const QString zeros8 = QStringLiteral("00 ").repeated(8);
  const struct {
    const char *button;
    Procedure procedure;
    QStringList lines;  // "success.." stands for the line with its time stamp
  } cases[] = {
      {"Button55", Procedure::UL_Request, {"success", "the card snr is.. " + zeros7, ""}},
      {"Button18",
       Procedure::UL_HLRead,
       {"success", "the card snr is.. " + zeros7,
        "the card data is.. " + QStringLiteral("00 ").repeated(16), ""}},
      {"Button54", Procedure::UL_HLWrite, {"success", "the card snr is.. " + zeros7, ""}},
      {"Button31", Procedure::TypeB_Request, {"success", zeros8, ""}},
      {"Button7",
       Procedure::TYPEB_SFZSNR,
       {"success..", "It is only one card...", "the receive card number is :" + zeros8, ""}},
      {"Button38",
       Procedure::ISO15693_Read,
       {"success", "the card datas is : " + QStringLiteral("00 ").repeated(20), ""}},
      {"Button9",
       Procedure::ReadUserInfo,
       {"success..", "the receive card number is :" + QStringLiteral("00 ").repeated(160), ""}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.button);
    // A fault of 0 with no code is success without data.
    cards().setFault({0, std::nullopt, c.procedure});
    press(c.button);
    ASSERT_EQ(cards().calls().size(), 1u);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (c.lines[i] == QStringLiteral("success..")) {
        EXPECT_TRUE(lines[i].startsWith(c.lines[i])) << lines[i].toStdString();
        EXPECT_EQ(lines[i].size(), 9 + 11) << "the time stamp behind it";
      } else {
        EXPECT_EQ(lines[i], c.lines[i]);
      }
    }
  }
}

// count bytes of the area from index from, each as an upper-case pair and a blank.
QString bytesFrom(const std::array<uint8_t, rfidsim::kUserInfoSize> &area, int from, int count) {
  QString text;
  for (int i = from; i < from + count; ++i)
    text += QStringLiteral("%1 ").arg(area[i], 2, 16, QLatin1Char('0')).toUpper();
  return text;
}

TEST_F(CardPagesTest, UserInformationRead) {
  // Byte i holds i * 5 + 1 cut to 8 bits, so every offset shows a different run of bytes.
  std::array<uint8_t, rfidsim::kUserInfoSize> area{};
  for (std::size_t i = 0; i < area.size(); ++i) area[i] = static_cast<uint8_t>(i * 5 + 1);
  const struct {
    const char *address, *length;
    std::optional<QString> error;
    std::vector<int32_t> arguments;
    int count;
  } cases[] = {
      {"00", "A0", {}, {0, 0xA0}, 160}, {"10", "0", {}, {0x10, 0}, 0},
      {"10", "100", {}, {0x10, 0}, 0},  {"1FF", "1A0", {}, {0xFF, 0xA0}, 160},
      {"00", "", invalid("$"), {}, 0},  {"x", "", invalid("$x"), {}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.address) + " " + c.length);
    cards().setUserInfo(area);
    window().Edit1->setText(QString::fromLatin1(c.address));
    window().Edit6->setText(QString::fromLatin1(c.length));
    const auto boxes = press("Button9");
    if (c.error) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, *c.error);
      EXPECT_TRUE(cards().calls().empty());
      EXPECT_TRUE(lines.isEmpty());
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    expectCall(Procedure::ReadUserInfo, c.arguments);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 9 + 11);
    // Expected bytes start at the address sent and run for the length sent.
    EXPECT_EQ(lines[1], "the receive card number is :" + bytesFrom(area, c.arguments[0], c.count));
    EXPECT_EQ(highlighted(), std::vector<bool>(2, true));
  }
  window().Edit1->setText(QStringLiteral("00"));
  window().Edit6->setText(QStringLiteral("A0"));
  // The last case's fields are replaced with valid ones, so that only the fault decides the
  // outcome.
  cards().setFault({1, 0x10, Procedure::ReadUserInfo});
  press("Button9");
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], QStringLiteral("the parameter value out of range....."));
}

TEST_F(CardPagesTest, UserInformationWrite) {
  const QString startMemo = window().Memo1->toPlainText();
  QString digits321;
  for (int i = 0; i < 160; ++i) digits321 += QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0'));
  digits321 += QLatin1Char('9');
  // Arguments are address (Edit7) and length (Edit8); the memo's whole bytes must come to the
  // length's low byte: "0" with "7" holds none and passes, while "100", sent as 0, against "77"
  // gets the length box; the 321st digit of digits321 is dropped.
  runCases(
      *this, "Button10", Procedure::WriteUserInfo,
      {
          {"start fields", {}, {}, false, {{0, 0xA0}}, {"success..", ""}},
          {"321 digits",
           {{"Memo1", digits321}, {"Edit7", "20"}},
           {},
           false,
           {{0x20, 0xA0}},
           {"success..", ""}},
          {"length 0", {{"Edit8", "0"}, {"Memo1", "7"}}, {}, false, {{0, 0}}, {"success..", ""}},
          {"length 100, two digits",
           {{"Edit8", "100"}, {"Memo1", "77"}},
           kLengthText,
           false,
           {},
           {}},
          {"length 1A0", {{"Edit8", "1A0"}}, {}, false, {{0, 0xA0}}, {"success..", ""}},
          {"empty length", {{"Edit8", ""}}, invalid("$"), true, {}, {}},
          {"past the area",
           {{"Edit7", "FF"}, {"Edit8", "FF"}, {"Memo1", QString(510, 'A')}},
           {},
           false,
           {{0xFF, 0xFF}},
           {"false", "the parameter value out of range.....", ""}},
      });
  // The start memo's 160 bytes, the key bytes among them, reached the area.
  SetUp();
  window().Memo1->setPlainText(startMemo);
  press("Button10");
  const auto area = cards().userInfo();
  // Bytes 14 to 26 of the area as the start memo writes them.
  EXPECT_EQ(bytesFrom(area, 14, 13), QStringLiteral("00 00 61 2D 9E B7 05 C3 02 08 21 00 00 "));
  // Blanks, line breaks and lower case change nothing.
  SetUp();
  // The memo lower-cased and stripped of blanks must send the same 160 bytes as the first write.
  window().Memo1->setPlainText(startMemo.toLower().remove(QLatin1Char(' ')));
  press("Button10");
  EXPECT_EQ(cards().calls()[0].data, std::vector<uint8_t>(area.begin(), area.begin() + 160));
}

TEST_F(CardPagesTest, UserInformationWriteAfterAProgramFileWasLoaded) {
  const struct {
    std::size_t size;
    const char *length;
    bool written;
  } cases[] = {{0xA0, "A0", true}, {0x10, "10", true}, {0x11, "10", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.size);
    const e2e::Bytes image = e2e::pattern(c.size, static_cast<unsigned>(c.size));
    // After a program file is loaded, the write sends that file's bytes, and its size has to come
    // to the length; 0x11 bytes against "10" gets the length box.
    EXPECT_TRUE(load(window().btn1, writeFile(QStringLiteral("p.bin"), image)).empty());
    window().Edit8->setText(QString::fromLatin1(c.length));
    const auto boxes = press("Button10");
    if (c.written) {
      EXPECT_TRUE(boxes.empty());
      ASSERT_EQ(cards().calls().size(), 1u);
      EXPECT_EQ(cards().calls()[0].data, image);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, kLengthText);
      EXPECT_TRUE(cards().calls().empty());
    }
  }
}

}  // namespace
