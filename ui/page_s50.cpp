// The "14443A-MF" page for S50/S70 cards: read, write, value and serial-number rows, laid out
// with their settings. None of its command buttons carries a card command; its three AUTO
// boxes repeat their row's button while they are checked.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <type_traits>

#include "ui/form_parts.h"
#include "ui/main_window.h"

namespace rfid {

using namespace rfid::form;

namespace {

// The three six-byte key presets; the fields start with the third.
const QStringList &keyPresets() {
  static const QStringList keys = {QStringLiteral("5E 1B 72 C9 08 D4"),
                                   QStringLiteral("3A 96 E2 07 4C D8"),
                                   QStringLiteral("61 2D 9E B7 05 C3")};
  return keys;
}

// Places inside GroupBox8: the row label, the two pair containers, the fields from kFieldsX
// on, the command button and its AUTO box at the right.
constexpr int kPairX = 68;
constexpr int kPairWidth = 112;
constexpr int kPairHeight = 26;
constexpr int kFieldsX = 184;
constexpr int kButtonX = 412;
constexpr int kRowHeights[] = {100, 124, 62, 62, 62, 50};
constexpr int kPanelHeight = 3;

// An editable drop-down list of two-digit numbers from first to last, showing the item at
// index shown; typed texts are not added to the list.
QComboBox *numberList(QWidget *parent, const char *name, int first, int last, int shown,
                      QRect place) {
  auto *box = make<QComboBox>(parent, name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  for (int n = first; n <= last; ++n) box->addItem(QStringLiteral("%1").arg(n, 2, 10, QChar('0')));
  box->setCurrentIndex(shown);
  box->setGeometry(place);
  return box;
}

QComboBox *keyList(QWidget *parent, const char *name, QRect place) {
  auto *box = make<QComboBox>(parent, name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(keyPresets());
  box->setCurrentIndex(2);
  box->setGeometry(place);
  return box;
}

// A pair of radio buttons in a container of its own, the first checked. The container is a
// group box or a panel without caption.
template <class Container>
Container *pair(QWidget *parent, const char *name, QRect place, QRadioButton *&first,
                const char *firstName, const QString &firstCaption, QRadioButton *&second,
                const char *secondName, const QString &secondCaption) {
  Container *box;
  if constexpr (std::is_same_v<Container, QFrame>) {
    box = make<QFrame>(parent, name);
    box->setGeometry(place);
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
  } else {
    box = group(parent, name, QString(), place);
  }
  first = radio(box, firstName, firstCaption, 4, 5, true);
  second = radio(box, secondName, secondCaption, place.width() / 2, 5, false);
  // The second button ends inside the container's frame, at most 2 pixels wide.
  const int room = place.width() - 2 - second->x();
  if (second->width() > room) second->resize(room, second->height());
  return box;
}

QCheckBox *autoBox(QWidget *parent, const char *name, int y) {
  auto *box = make<QCheckBox>(parent, name);
  box->setText(QStringLiteral("AUTO"));
  box->setGeometry(kButtonX + 2, y, 60, 17);
  return box;
}

}  // namespace

void TForm1::buildS50Page() {
  GroupBox8 = group(TabSheet2, "GroupBox8", QStringLiteral("Type A"), {4, 4, 505, 496});
  QWidget *const box = GroupBox8;

  // Tops of the rows, and the separator panel above each row after the first.
  int tops[6];
  QFrame **const panels[] = {&Panel1, &Panel2, &Panel3, &Panel4, &Panel5};
  const char *const panelNames[] = {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5"};
  tops[0] = 16;
  for (int row = 1; row < 6; ++row) {
    const int panelY = tops[row - 1] + kRowHeights[row - 1];
    QFrame *panel = make<QFrame>(box, panelNames[row - 1]);
    panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    panel->setGeometry(2, panelY, 501, kPanelHeight);
    *panels[row - 1] = panel;
    tops[row] = panelY + kPanelHeight;
  }

  // The block rows: read and write.
  struct BlockRow {
    QLabel *&rowLabel;
    const char *rowLabelName;
    const char *rowCaption;
    QLabel *&modeLabel;
    const char *modeLabelName;
    const char *modeCaption;
    QGroupBox *&modes;
    const char *modesName;
    QRadioButton *&idle;
    const char *idleName;
    QRadioButton *&all;
    const char *allName;
    QGroupBox *&keys;
    const char *keysName;
    QRadioButton *&keyA;
    const char *keyAName;
    QRadioButton *&keyB;
    const char *keyBName;
    QLabel *&startLabel;
    const char *startLabelName;
    QComboBox *&start;
    const char *startName;
    QLabel *&countLabel;
    const char *countLabelName;
    QComboBox *&count;
    const char *countName;
    QLabel *&keyLabel;
    const char *keyLabelName;
    QComboBox *&key;
    const char *keyName;
    QPushButton *&command;
    const char *commandName;
    const char *commandCaption;
    QCheckBox *&repeat;
    const char *repeatName;
  };
  const BlockRow blockRows[] = {
      {Label7,      "Label7",    "Read:",  Label10,   "Label10",   "Read mode", GroupBox4,
       "GroupBox4", reqi,        "reqi",   reqa,      "reqa",      GroupBox5,   "GroupBox5",
       keya,        "keya",      keyb,     "keyb",    Label12,     "Label12",   ComboBox5,
       "ComboBox5", Label9,      "Label9", ComboBox6, "ComboBox6", Label11,     "Label11",
       ComboBox4,   "ComboBox4", Button3,  "Button3", "Read",      CheckBox1,   "CheckBox1"},
      {Label8,      "Label8",    "Write:",  Label13,   "Label13",   "Write mode", GroupBox6,
       "GroupBox6", reqii,       "reqii",   reqaa,     "reqaa",     GroupBox7,    "GroupBox7",
       keyaa,       "keyaa",     keybb,     "keybb",   Label15,     "Label15",    ComboBox7,
       "ComboBox7", Label14,     "Label14", ComboBox8, "ComboBox8", Label16,      "Label16",
       ComboBox9,   "ComboBox9", Button4,   "Button4", "Write",     CheckBox2,    "CheckBox2"},
  };
  for (int row = 0; row < 2; ++row) {
    const BlockRow &r = blockRows[row];
    const int y = tops[row];
    r.rowLabel = label(box, r.rowLabelName, QString::fromUtf8(r.rowCaption), 8, y + 6);
    r.modeLabel = label(box, r.modeLabelName, QString::fromUtf8(r.modeCaption), kPairX, y + 6);
    r.modes = pair<QGroupBox>(box, r.modesName, {kPairX, y + 22, kPairWidth, kPairHeight}, r.idle,
                              r.idleName, QStringLiteral("Idle"), r.all, r.allName,
                              QStringLiteral("All"));
    r.keys = pair<QGroupBox>(box, r.keysName, {kPairX, y + 50, kPairWidth, kPairHeight}, r.keyA,
                             r.keyAName, QStringLiteral("Key A"), r.keyB, r.keyBName,
                             QStringLiteral("Key B"));
    r.startLabel = label(box, r.startLabelName,
                         QStringLiteral("The Start Adress of Blocks to be read"), kFieldsX, y + 6);
    r.start = numberList(box, r.startName, 0, 15, 10, {368, y + 2, 40, 21});
    r.countLabel = label(box, r.countLabelName, QStringLiteral("number of Blocks to be read"),
                         kFieldsX, y + 30);
    r.count = numberList(box, r.countName, 1, 4, 0, {368, y + 26, 40, 21});
    r.keyLabel =
        label(box, r.keyLabelName, QStringLiteral("The Six Bytes Block Key "), kFieldsX, y + 54);
    r.key = keyList(box, r.keyName, {kFieldsX, y + 70, 150, 21});
    r.command = button(box, r.commandName, QString::fromUtf8(r.commandCaption), kButtonX, y + 2);
    r.repeat = autoBox(box, r.repeatName, y + 34);
  }
  Label17 = label(box, "Label17", QStringLiteral("The Data for Write to Card"), 8, tops[1] + 102);
  Edit3 = edit(box, "Edit3", QStringLiteral("FF ").repeated(15) + QStringLiteral("FF"),
               {150, tops[1] + 98, 340, 21});

  // The value rows: set up a value, decrease it, increase it.
  struct ValueRow {
    QLabel *&rowLabel;
    const char *rowLabelName;
    const char *rowCaption;
    QFrame *&modes;
    const char *modesName;
    QRadioButton *&idle;
    const char *idleName;
    QRadioButton *&all;
    const char *allName;
    QFrame *&keys;
    const char *keysName;
    QRadioButton *&keyA;
    const char *keyAName;
    QRadioButton *&keyB;
    const char *keyBName;
    QLabel *&sectorLabel;
    const char *sectorLabelName;
    QLineEdit *&sector;
    const char *sectorName;
    QLabel *&keyLabel;
    const char *keyLabelName;
    QLineEdit *&key;
    const char *keyName;
    QLabel *&valueLabel;
    const char *valueLabelName;
    QLineEdit *&value;
    const char *valueName;
    const char *valueText;
    QPushButton *&command;
    const char *commandName;
    const char *commandCaption;
  };
  const ValueRow valueRows[] = {
      {Label70,  "Label70",  "InitVal:     ", Panel63,   "Panel63", reql2,    "reql2",
       reqa2,    "reqa2",    Panel64,         "Panel64", keya2,     "keya2",  keyb2,
       "keyb2",  Label37,    "Label37",       Edit57,    "Edit57",  Label30,  "Label30",
       Edit58,   "Edit58",   Label41,         "Label41", Edit59,    "Edit59", "64 00 00 00",
       Button26, "Button26", "initialization"},
      {Label74,   "Label74", "Decrementl:", Panel65,       "Panel65", reql3,      "reql3",  reqa3,
       "reqa3",   Panel66,   "Panel66",     keya3,         "keya3",   keyb3,      "keyb3",  Label39,
       "Label39", Edit62,    "Edit62",      Label31,       "Label31", Edit63,     "Edit63", Label42,
       "Label42", Edit64,    "Edit64",      "01 00 00 00", Button27,  "Button27", "Devalue"},
      {Label78,   "Label78", "Increment:", Panel68,       "Panel68", reql4,      "reql4",   reqa4,
       "reqa4",   Panel69,   "Panel69",    keya4,         "keya4",   keyb4,      "keyb4",   Label40,
       "Label40", Edit66,    "Edit66",     Label33,       "Label33", Edit67,     "Edit67",  Label43,
       "Label43", Edit68,    "Edit68",     "01 00 00 00", Button28,  "Button28", "Addvalue"},
  };
  for (int row = 2; row < 5; ++row) {
    const ValueRow &r = valueRows[row - 2];
    const int y = tops[row];
    r.rowLabel = label(box, r.rowLabelName, QString::fromUtf8(r.rowCaption), 8, y + 6);
    r.modes =
        pair<QFrame>(box, r.modesName, {kPairX, y + 2, kPairWidth, kPairHeight}, r.idle, r.idleName,
                     QStringLiteral("Idle"), r.all, r.allName, QStringLiteral("All"));
    r.keys =
        pair<QFrame>(box, r.keysName, {kPairX, y + 32, kPairWidth, kPairHeight}, r.keyA, r.keyAName,
                     QStringLiteral("key A"), r.keyB, r.keyBName, QStringLiteral("key B"));
    r.sectorLabel = label(box, r.sectorLabelName, QStringLiteral("Sector   "), kFieldsX, y + 8);
    r.sector = edit(box, r.sectorName, QStringLiteral("04"), {232, y + 4, 28, 21});
    r.valueLabel = label(box, r.valueLabelName, QStringLiteral("Value  "), 270, y + 8);
    r.value = edit(box, r.valueName, QString::fromUtf8(r.valueText), {312, y + 4, 92, 21});
    r.keyLabel = label(box, r.keyLabelName, QStringLiteral("KEY  "), kFieldsX, y + 36);
    r.key = edit(box, r.keyName, keyPresets().at(2), {232, y + 32, 172, 21});
    r.command = button(box, r.commandName, QString::fromUtf8(r.commandCaption), kButtonX, y + 2);
  }

  // The serial-number row.
  const int y = tops[5];
  Label81 = label(box, "Label81", QStringLiteral("GET_SNR:"), 8, y + 6);
  Panel71 = pair<QFrame>(box, "Panel71", {kPairX, y + 2, kPairWidth, kPairHeight}, reql5, "reql5",
                         QStringLiteral("Idle"), reqa5, "reqa5", QStringLiteral("All"));
  Panel72 = pair<QFrame>(box, "Panel72", {kFieldsX, y + 2, 130, kPairHeight}, nohalt, "nohalt",
                         QStringLiteral("no halt"), yeshalt, "yeshalt", QStringLiteral("halt"));
  Button29 = button(box, "Button29", QStringLiteral("card number"), kButtonX, y + 2);
  CheckBox3 = autoBox(box, "CheckBox3", y + 30);
}

namespace {

// The AUTO loop: while the box stays checked, click the button, then wait 10 ms with the
// window's messages handled. The click that unchecks the box is handled inside the wait, and
// its own run of this loop returns at once; a loop started inside the wait (another box, or
// this one checked again) runs to its end there before this one tests its box again.
void repeatWhileChecked(TForm1 &form, const QCheckBox &box, QPushButton &button) {
  if (!box.isChecked()) return;
  do {
    button.click();
    form.Delay(10);
  } while (box.isChecked());
}

}  // namespace

void TForm1::CheckBox1Click() { repeatWhileChecked(*this, *CheckBox1, *Button3); }
void TForm1::CheckBox2Click() { repeatWhileChecked(*this, *CheckBox2, *Button4); }
// Also the handler of the send box's CheckBox4, which can be clicked before this page is built:
// the loop always watches CheckBox3.
void TForm1::CheckBox3Click() {
  buildCardPages();
  repeatWhileChecked(*this, *CheckBox3, *Button29);
}

void TForm1::Button28Click() {}

}  // namespace rfid
