// The hidden card pages as built: every component with its kind, parent, caption or initial
// text, state and the sizes that are fixed; the page lists and the hints.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>
#include <vector>

#include "support/qt_print.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"
#include "ui/shown_window.h"
#include "ui/window_font.h"

using rfid::TForm1;

namespace {

// One expected widget, found by object name anywhere in the window; kind is matched by class name
// through QObject::inherits, and parent by the object name of the widget's direct parent.
struct Component {
  const char *name;
  const char *kind;
  const char *parent;
  // A null QString (written {} in the table) skips the check, while "" demands empty text; the
  // Panel frames use {} and Edit5 uses "".
  QString text;  // null: not checked
  // Compared with isEnabledTo(parent), so only the widget's own state counts, not that of the
  // hidden page above it; Button5 is the one entry expected disabled.
  bool enabled = true;
  // Absent means no geometry check; an x of -1 (see sized) compares only the size, and any other
  // rect must match the geometry exactly.
  std::optional<QRect> place;  // width and height only when x is -1
};

// The -1 corner marks a size-only check, so sized(75, 25) passes a 75x25 button wherever it
// stands.
QRect sized(int width, int height) { return {-1, -1, width, height}; }

// The caption a widget shows, by kind: a group box's title, a button's text, a line edit's content
// or a label's text; a frame or list gives a null QString, which is why the table leaves their
// text null.
QString textOf(const QWidget *w) {
  if (auto *g = qobject_cast<const QGroupBox *>(w)) return g->title();
  if (auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
  if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
  if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
  return {};
}

// The table is a function-local static built on the first call; button (75x25) and line (425x3,
// the separator frames) are read only while that first build runs.
const std::vector<Component> &components() {
  const QRect button = sized(75, 25);
  const QRect line = sized(425, 3);
  static const std::vector<Component> table = {
      // "15693".
      {"GroupBox10", "QGroupBox", "TabSheet3", "15693 commands"},
      {"Label23", "QLabel", "GroupBox10", "  Inventory :  "},
      {"Button6", "QPushButton", "GroupBox10", "Inventory", true, button},
      {"Panel6", "QFrame", "GroupBox10", {}, true, line},
      {"Label26", "QLabel", "GroupBox10", "Read："},
      {"flagr", "QLineEdit", "GroupBox10", "02"},
      {"Label24", "QLabel", "GroupBox10", "flag"},
      {"startr", "QLineEdit", "GroupBox10", "01"},
      {"Label25", "QLabel", "GroupBox10", "Start area"},
      {"numberr", "QLineEdit", "GroupBox10", "05"},
      {"Label29", "QLabel", "GroupBox10", "number"},
      {"Button38", "QPushButton", "GroupBox10", "Read", true, button},
      {"Panel7", "QFrame", "GroupBox10", {}, true, line},
      {"Label32", "QLabel", "GroupBox10", "Write："},
      {"flagw", "QLineEdit", "GroupBox10", "42"},
      {"Label35", "QLabel", "GroupBox10", "flag"},
      {"startw", "QLineEdit", "GroupBox10", "05"},
      {"Label48", "QLabel", "GroupBox10", "Start area"},
      {"numberw", "QLineEdit", "GroupBox10", "01"},
      {"Label72", "QLabel", "GroupBox10", "number"},
      {"Button39", "QPushButton", "GroupBox10", "Write", true, button},
      {"dataw", "QLineEdit", "GroupBox10", "11 11 11 11"},
      {"Label27", "QLabel", "GroupBox10", "The data for write"},
      {"Panel8", "QFrame", "GroupBox10", {}, true, line},
      {"Label44", "QLabel", "GroupBox10", "Get System Information :  "},
      {"Button5", "QPushButton", "GroupBox10", "Get", false, button},
      {"Edit4", "QLineEdit", "GroupBox10", "42"},
      {"Label45", "QLabel", "GroupBox10", "flag"},
      {"Edit5", "QLineEdit", "GroupBox10", ""},
      {"Label46", "QLabel", "GroupBox10", "UID   "},
      {"Panel11", "QFrame", "GroupBox10", {}, true, line},
      {"GroupBox12", "QGroupBox", "TabSheet3", "读卡状态切换", true, QRect(8, 452, 441, 57)},
      // "Ultralight".
      {"GroupBox9", "QGroupBox", "TabSheet5", "", true, QRect(8, 16, 457, 105)},
      {"Label105", "QLabel", "GroupBox9", "Read  Card series number:  "},
      {"GroupBox23", "QGroupBox", "GroupBox9", ""},
      {"Uli", "QRadioButton", "GroupBox23", "Idle"},
      {"Ula", "QRadioButton", "GroupBox23", "All"},
      {"Button55", "QPushButton", "GroupBox9", "Read", true, button},
      {"Label34", "QLabel", "GroupBox9", "Halt:"},
      {"Button17", "QPushButton", "GroupBox9", "Halt", true, button},
      {"Panel16", "QFrame", "GroupBox9", {}, true, sized(441, 3)},
      {"Panel9", "QFrame", "GroupBox9", {}, true, sized(441, 3)},
      {"GroupBox18", "QGroupBox", "TabSheet5", "Ultralight 卡读写", true, QRect(8, 134, 457, 374)},
      {"GroupBox19", "QGroupBox", "GroupBox18", " 读卡 ", true, sized(201, 344)},
      {"Label106", "QLabel", "GroupBox19", "扇区："},
      {"ListBox1", "QListWidget", "GroupBox19", {}, true, sized(57, 258)},
      {"GroupBox24", "QGroupBox", "GroupBox19", ""},
      {"Ulii", "QRadioButton", "GroupBox24", "Idle"},
      {"Ulaa", "QRadioButton", "GroupBox24", "All"},
      {"Button18", "QPushButton", "GroupBox19", "读卡", true, button},
      // As high as the read box: both stand in line below GroupBox18's caption, and 360 pixels
      // there would reach past GroupBox18's frame.
      {"GroupBox20", "QGroupBox", "GroupBox18", " 写卡 ", true, sized(193, 344)},
      {"Label104", "QLabel", "GroupBox20", "扇区："},
      {"ListBox2", "QListWidget", "GroupBox20", {}, true, sized(57, 258)},
      {"Edit9", "QLineEdit", "GroupBox20", "03"},
      {"Label52", "QLabel", "GroupBox20", "number      "},
      {"Edit56", "QLineEdit", "GroupBox20", "11 11 11 11 22 22 22 22 33 33 33 33"},
      {"GroupBox25", "QGroupBox", "GroupBox20", ""},
      {"Uliii", "QRadioButton", "GroupBox25", "Idle"},
      {"Ulaaa", "QRadioButton", "GroupBox25", "All"},
      {"Button54", "QPushButton", "GroupBox20", "Write", true, button},
      // "14443 B".
      {"GroupBox11", "QGroupBox", "TabSheet4", "14443B Commands"},
      {"Label28", "QLabel", "GroupBox11", "Request_Typeb：     "},
      {"Button31", "QPushButton", "GroupBox11", "Request", true, button},
      {"Panel10", "QFrame", "GroupBox11", {}, true, line},
      {"Edit78", "QLineEdit", "GroupBox11", "08"},
      {"Label88", "QLabel", "GroupBox11", "the datalength for sending："},
      {"Edit77", "QLineEdit", "GroupBox11", "00 00 05 00 84 00 00 08"},
      {"Label87", "QLabel", "GroupBox11", "data："},
      {"Button36", "QPushButton", "GroupBox11", "Typeb_Transfer"},
      {"GroupBox1", "QGroupBox", "TabSheet4", "China  identity card UID"},
      {"Button7", "QPushButton", "GroupBox1", "SFZ UID", true, button},
  };
  return table;
}

using CardPagesComponents = ShownWindowTest;

// Entries are checked in table order, the pages from top to bottom.
TEST_F(CardPagesComponents, EveryComponentHasItsKindParentTextAndState) {
  for (const Component &c : components()) {
    // Names the entry in every failure below, since the loop body is the same for all.
    SCOPED_TRACE(c.name);
    auto *w = window.findChild<QWidget *>(QLatin1String(c.name));
    // An ASSERT returns from the whole test, so a missing component also hides the checks of every
    // entry after it.
    ASSERT_NE(w, nullptr);
    // inherits takes a class name string, so a subclass of the expected kind passes as well.
    EXPECT_TRUE(w->inherits(c.kind)) << w->metaObject()->className();
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(c.parent));
    if (!c.text.isNull()) {
      EXPECT_EQ(textOf(w), c.text);
    }
    EXPECT_EQ(w->isEnabledTo(w->parentWidget()), c.enabled);
    // Not hidden on its own, yet not visible: the widget is shown as soon as its page is.
    EXPECT_FALSE(w->isHidden());
    EXPECT_FALSE(w->isVisible()) << "on a hidden page";
    // A size-only entry checks width and height wherever the widget stands; a full rect fixes its
    // position in the parent as well.
    if (c.place && c.place->x() == -1) {
      EXPECT_EQ(w->size(), c.place->size());
    } else if (c.place) {
      EXPECT_EQ(w->geometry(), *c.place);
    }
    // Nothing reaches past its parent; a hidden page has the size of the page shown.
    const QWidget *parent = w->parentWidget();
    // indexOf gives -1 for a widget that is not a tab page, so a box nested in another box is
    // measured against its own parent; the const_cast is there only because indexOf takes a
    // non-const pointer.
    const bool onPage = window.PageControl1->indexOf(const_cast<QWidget *>(parent)) >= 0;
    const QRect room = onPage ? window.TabSheet1->rect() : parent->rect();
    // geometry() is in the parent's coordinates and rect() starts at 0,0, so containment means no
    // edge sticks out of the parent.
    EXPECT_TRUE(room.contains(w->geometry()))
        << w->geometry().x() << "," << w->geometry().y() << " " << w->width() << "x" << w->height();
  }
}

// Within a row of the "15693" page the fields stand left to right, each followed by its label.
TEST_F(CardPagesComponents, Iso15693RowsRunLeftToRightEachFieldBeforeItsLabel) {
  // Each row lists its fields from left to right, each paired with the label that follows it.
  const std::vector<std::vector<std::pair<const char *, const char *>>> rows = {
      {{"flagr", "Label24"}, {"startr", "Label25"}, {"numberr", "Label29"}},
      {{"flagw", "Label35"}, {"startw", "Label48"}, {"numberw", "Label72"}},
      {{"dataw", "Label27"}},
      {{"Edit4", "Label45"}, {"Edit5", "Label46"}},
  };
  for (const auto &row : rows) {
    // Reset for each row; after each pair it holds the label's right edge, so the next field must
    // start at or past it (startr at or right of Label24).
    int rightOfLast = 0;
    for (const auto &[fieldName, labelName] : row) {
      SCOPED_TRACE(fieldName);
      const auto *field = window.findChild<QWidget *>(QLatin1String(fieldName));
      const auto *label = window.findChild<QWidget *>(QLatin1String(labelName));
      ASSERT_TRUE(field && label);
      EXPECT_GE(field->x(), rightOfLast);
      // QRect::right() is x + width - 1, so a label that touches the field's last pixel column
      // still passes.
      EXPECT_GT(label->x(), field->geometry().right());
      // This check and the next both hold only when the label and the field share at least one
      // pixel row.
      EXPECT_LT(label->geometry().top(), field->geometry().bottom()) << "on the field's line";
      EXPECT_GT(label->geometry().bottom(), field->geometry().top()) << "on the field's line";
      rightOfLast = label->geometry().right();
    }
  }
}

// Each Idle/All pair starts with Idle checked.
TEST_F(CardPagesComponents, PairsHintsAndPageLists) {
  for (const char *idle : {"Uli", "Ulii", "Uliii"}) {
    EXPECT_TRUE(window.findChild<QRadioButton *>(idle)->isChecked()) << idle;
  }
  for (const char *all : {"Ula", "Ulaa", "Ulaaa"}) {
    EXPECT_FALSE(window.findChild<QRadioButton *>(all)->isChecked()) << all;
  }
  // The two Typeb_Transfer fields carry their hints as tooltips.
  EXPECT_EQ(window.Edit78->toolTip(), QStringLiteral("datalength"));
  EXPECT_EQ(window.Edit77->toolTip(), QStringLiteral("data"));
  // Shown here only: the operator cannot reach the page.
  const int page = window.PageControl1->indexOf(window.TabSheet5);
  // The tab is made visible and current so that the lists get laid out and exposed; the hint and
  // viewport checks below depend on that.
  window.PageControl1->setTabVisible(page, true);
  window.PageControl1->setCurrentIndex(page);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.ListBox1));
  for (QListWidget *list : {window.ListBox1, window.ListBox2}) {
    SCOPED_TRACE(list->objectName().toStdString());
    // One item per page, sixteen in all.
    EXPECT_EQ(list->count(), 16);
    // Rows 16 pixels high under a 13-pixel font, so all sixteen need 16 * 16 = 256 pixels of
    // viewport; the lists' fixed 258 pixels leave 2 for the frame.
    EXPECT_EQ(list->sizeHintForRow(0), 16);
    EXPECT_EQ(list->font().pixelSize(), 13);
    EXPECT_EQ(list->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    // All sixteen items show at once.
    EXPECT_GE(list->viewport()->height(), 16 * 16);
  }
  // The Typeb_Transfer button and the Get button do nothing.
  window.showm->add("kept");
  // The log is cleared and "kept" added first, so any line or clear from either handler would
  // change the list compared below.
  window.Button36->click();
  window.Button5->click();
  EXPECT_EQ(window.showm->lines(), QStringList{"kept"});
}

// The Ultralight read and write boxes stand in line, and the write's data field shows its start
// text whole, within its box and clear of the box's other components.
TEST_F(CardPagesComponents, UltralightBoxesInLineWriteDataShownWhole) {
  // Same page showing as in the test above, needed here so the line edit's cursor geometry is
  // real.
  const int page = window.PageControl1->indexOf(window.TabSheet5);
  window.PageControl1->setTabVisible(page, true);
  window.PageControl1->setCurrentIndex(page);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.Edit56));
  // Equal tops and equal bottoms together mean equal heights, which the table fixes at 344 each.
  EXPECT_EQ(window.GroupBox19->y(), window.GroupBox20->y());
  EXPECT_EQ(window.GroupBox19->geometry().bottom(), window.GroupBox20->geometry().bottom());
  // GroupBox18's rect is in its own coordinates, where both child boxes' geometries are given.
  EXPECT_TRUE(window.GroupBox18->rect().contains(window.GroupBox19->geometry()));
  EXPECT_TRUE(window.GroupBox18->rect().contains(window.GroupBox20->geometry()));

  QLineEdit *data = window.Edit56;
  // With the text whole in view, the cursor moves from its start to its end by the text's
  // width; a text cut short scrolls (as the field paints), and the cursor moves less.
  data->setCursorPosition(0);
  data->repaint();
  const int start = data->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  data->setCursorPosition(static_cast<int>(data->text().size()));
  data->repaint();
  const int end = data->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  // If the field were too narrow, it would scroll to keep the end cursor in view, and end - start
  // would come out smaller than the text's advance.
  EXPECT_EQ(end - start, data->fontMetrics().horizontalAdvance(data->text()))
      << "Edit56 is " << data->width() << " pixels wide";
  EXPECT_TRUE(window.GroupBox20->rect().contains(data->geometry()));
  // Only the direct children of the write box are checked, so GroupBox25 counts as one obstacle
  // and its radio buttons are not compared separately.
  for (const QWidget *other :
       window.GroupBox20->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (other != data) {
      EXPECT_FALSE(other->geometry().intersects(data->geometry()))
          << other->objectName().toStdString();
    }
  }
}

// Pictures of each hidden page and of the user-information group, each shown here only, saved
// beside the test binaries' folder for a look.
TEST_F(CardPagesComponents, PicturesOfTheHiddenPages) {
  // Each page in turn is made current and grabbed into the file named beside it.
  const struct {
    QWidget *page;
    const char *file;
  } pages[] = {{window.TabSheet3, "page_15693.png"},
               {window.TabSheet5, "page_ultralight.png"},
               {window.TabSheet4, "page_14443b.png"},
               {window.TabSheet1, "user_info_group.png"}};
  // The user-information group on TabSheet1 is otherwise hidden, so it is shown for its picture.
  window.GroupBox13->setVisible(true);
  for (const auto &p : pages) {
    SCOPED_TRACE(p.file);
    const int index = window.PageControl1->indexOf(p.page);
    window.PageControl1->setTabVisible(index, true);
    window.PageControl1->setCurrentIndex(index);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.page));
    // The whole window is grabbed, not just the page, so the tab row and frame appear too.
    const QPixmap picture = window.grab();
    // RFID_BIN_DIR is a string literal joined with "/..", so the files land in the folder above
    // the binaries.
    const QString path = QDir(QStringLiteral(RFID_BIN_DIR "/..")).absoluteFilePath(p.file);
    EXPECT_TRUE(picture.save(path, "PNG"));
    // A page at index 0 stays visible; any other page is made unreachable again before the next
    // picture.
    if (index > 0) window.PageControl1->setTabVisible(index, false);
  }
}

}  // namespace
