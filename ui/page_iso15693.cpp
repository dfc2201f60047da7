// The hidden "15693" page: inventory, block read and block write of ISO 15693 cards, the
// "Get System Information" row without an action, and the reading-state group.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cards/card_commands.h"
#include "ui/form_parts.h"
#include "ui/handler_guard.h"
#include "ui/main_window.h"

namespace rfid {

using namespace rfid::form;

// Fills TabSheet3 from the top down: the command group first, then the reading-state group, and
// only at the end does it connect handlers. Only Inventory, Read and Write get a handler, so
// Button5's flag and UID fields reach no command from here.
void TForm1::buildIso15693Page() {
  // The group spans y 8 to 281. Its separators sit at y 54, 100, 180 and 260, each 425 wide from x
  // 8. So they end at 433, inside the 441-pixel box.
  GroupBox10 = group(TabSheet3, "GroupBox10", QStringLiteral("15693 commands"), {8, 8, 441, 273});

  Label23 = label(GroupBox10, "Label23", QStringLiteral("  Inventory :  "), 8, 26);
  Button6 = button(GroupBox10, "Button6", QStringLiteral("Inventory"), 352, 20);
  Panel6 = separator(GroupBox10, "Panel6", 8, 54, 425);

  Label26 = label(GroupBox10, "Label26", QStringLiteral("Read："), 8, 72);
  // The three read fields are plain edits holding the texts "02", "01" and "05". Button38Click
  // hands them on unchanged, in the order flag, start, number.
  flagr = edit(GroupBox10, "flagr", QStringLiteral("02"), {56, 68, 33, 21});
  Label24 = label(GroupBox10, "Label24", QStringLiteral("flag"), 93, 72);
  startr = edit(GroupBox10, "startr", QStringLiteral("01"), {124, 68, 33, 21});
  Label25 = label(GroupBox10, "Label25", QStringLiteral("Start area"), 161, 72);
  numberr = edit(GroupBox10, "numberr", QStringLiteral("05"), {224, 68, 33, 21});
  Label29 = label(GroupBox10, "Label29", QStringLiteral("number"), 261, 72);
  Button38 = button(GroupBox10, "Button38", QStringLiteral("Read"), 352, 66);
  Panel7 = separator(GroupBox10, "Panel7", 8, 100, 425);

  Label32 = label(GroupBox10, "Label32", QStringLiteral("Write："), 8, 118);
  flagw = edit(GroupBox10, "flagw", QStringLiteral("42"), {56, 114, 33, 21});
  Label35 = label(GroupBox10, "Label35", QStringLiteral("flag"), 93, 118);
  startw = edit(GroupBox10, "startw", QStringLiteral("05"), {124, 114, 33, 21});
  Label48 = label(GroupBox10, "Label48", QStringLiteral("Start area"), 161, 118);
  numberw = edit(GroupBox10, "numberw", QStringLiteral("01"), {224, 114, 33, 21});
  Label72 = label(GroupBox10, "Label72", QStringLiteral("number"), 261, 118);
  Button39 = button(GroupBox10, "Button39", QStringLiteral("Write"), 352, 112);
  // The data field sits on its own line under the write row. It spans x 56 to 257, which is where
  // numberw's right edge lands (224 + 33).
  dataw = edit(GroupBox10, "dataw", QStringLiteral("11 11 11 11"), {56, 146, 201, 21});
  Label27 = label(GroupBox10, "Label27", QStringLiteral("The data for write"), 261, 150);
  Panel8 = separator(GroupBox10, "Panel8", 8, 180, 425);

  Label44 = label(GroupBox10, "Label44", QStringLiteral("Get System Information :  "), 8, 198);
  Button5 = button(GroupBox10, "Button5", QStringLiteral("Get"), 352, 192);
  // Button5 is disabled and never connected in this file, so clicking it does nothing.
  Button5->setEnabled(false);
  // Its fields below its name, left to right: the flag, then the UID.
  Edit4 = edit(GroupBox10, "Edit4", QStringLiteral("42"), {56, 226, 33, 21});
  Label45 = label(GroupBox10, "Label45", QStringLiteral("flag"), 93, 230);
  Edit5 = edit(GroupBox10, "Edit5", QString(), {124, 226, 201, 21});
  Label46 = label(GroupBox10, "Label46", QStringLiteral("UID   "), 329, 230);
  Panel11 = separator(GroupBox10, "Panel11", 8, 260, 425);

  // The reading-state group starts at y 452, far below the command group's bottom at 281. Its
  // first radio button starts checked.
  GroupBox12 = group(TabSheet3, "GroupBox12", QStringLiteral("读卡状态切换"), {8, 452, 441, 57});
  RadioButton3 = radio(GroupBox12, "RadioButton3", QStringLiteral("读写状态"), 16, 21, true);
  RadioButton4 =
      radio(GroupBox12, "RadioButton4",
            QStringLiteral("USB数据调试状态状态") + QString(12, QLatin1Char(' ')), 132, 21, false);
  RadioButton19 =
      radio(GroupBox12, "RadioButton19", QStringLiteral("自动检测卡状态"), 312, 21, false);

  using rfid::connectHandler;
  // Connected after every widget exists, so each handler reads fields that are already built.
  connectHandler(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connectHandler(Button38, &QPushButton::clicked, this, &TForm1::Button38Click);
  connectHandler(Button39, &QPushButton::clicked, this, &TForm1::Button39Click);
}

QString TForm1::cdate(const QString &text) {
  // The text makes a round trip through std::string, which QString converts as UTF-8 in both
  // directions.
  return QString::fromStdString(rfid::cdate(text.toStdString()));
}

void TForm1::Button6Click() { cardCommands().inventory(); }

void TForm1::Button38Click() {
  // No check or trimming happens here. Whatever the user typed, empty text included, goes to
  // read15693.
  cardCommands().read15693(flagr->text().toStdString(), startr->text().toStdString(),
                           numberr->text().toStdString());
}

void TForm1::Button39Click() {
  // Same as the read row, with the data text added as a fourth argument.
  cardCommands().write15693(flagw->text().toStdString(), startw->text().toStdString(),
                            numberw->text().toStdString(), dataw->text().toStdString());
}

}  // namespace rfid
