// The user-information group on the "System Setting" page, hidden and disabled: reads and
// writes the reader's user-information area.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "cards/card_commands.h"
#include "ui/form_parts.h"
#include "ui/handler_guard.h"
#include "ui/main_window.h"

namespace rfid {

using namespace rfid::form;

namespace {

// The memo's start text: 160 bytes, each as two hex digits and a blank, in eleven lines.
QString userInfoStartText() {
  // Each group is "00 " with its trailing blank, so zeros(3) is "00 00 00 ".
  auto zeros = [](int count) { return QStringLiteral("00 ").repeated(count); };
  QStringList lines;
  // The first line holds sixteen zero bytes and the eleven listed: 27 bytes.
  lines << zeros(16) + QStringLiteral("61 2D 9E B7 05 C3 02 08 21 00 00 ");
  // Four pairs of a one-byte line and a 27-byte line add 112 bytes, 139 in all.
  for (int i = 0; i < 4; ++i) lines << zeros(1) << zeros(27);
  // A last pair of 1 and 20 bytes brings the total to 160 over eleven lines.
  lines << zeros(1) << zeros(20);
  // The lines are joined by LF with no break after the last, and each keeps its trailing blank.
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

void TForm1::buildUserInfoGroup() {
  GroupBox13 = group(TabSheet1, "GroupBox13", QStringLiteral("480 Byte  UserInfo :    "),
                     {4, 338, 493, 169});
  Label4 = label(GroupBox13, "Label4", QStringLiteral("ReadUserInfo:          "), 8, 18);
  Edit1 = edit(GroupBox13, "Edit1", QStringLiteral("00"), {109, 14, 37, 21});
  Label47 = label(GroupBox13, "Label47", QStringLiteral("Address  "), 152, 17);
  Edit6 = edit(GroupBox13, "Edit6", QStringLiteral("A0"), {212, 13, 37, 21});
  Label49 = label(GroupBox13, "Label49", QStringLiteral("Length  (16HEX ) "), 256, 17);
  Button9 = button(GroupBox13, "Button9", QStringLiteral("Read"), 408, 10);
  Label5 = label(GroupBox13, "Label5", QStringLiteral("WriteUserInfo:          "), 8, 42);
  Edit7 = edit(GroupBox13, "Edit7", QStringLiteral("00"), {109, 38, 37, 21});
  Label50 = label(GroupBox13, "Label50", QStringLiteral("Address  "), 152, 41);
  Edit8 = edit(GroupBox13, "Edit8", QStringLiteral("A0"), {212, 37, 37, 21});
  Label51 = label(GroupBox13, "Label51", QStringLiteral("Length  (16HEX )   "), 256, 41);
  Button10 = button(GroupBox13, "Button10", QStringLiteral("Write"), 407, 40);
  Memo1 = memo(GroupBox13, "Memo1", userInfoStartText(), {8, 66, 473, 90});
  // The handlers are still connected below, while the group and both buttons start hidden or
  // disabled.
  Button9->setEnabled(false);
  Button10->setEnabled(false);
  GroupBox13->setVisible(false);
  GroupBox13->setEnabled(false);

  using rfid::connectHandler;
  connectHandler(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
  connectHandler(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
}

void TForm1::Button9Click() {
  // The edits' texts go as typed, with no check here.
  cardCommands().readUserInfo(Edit1->text().toStdString(), Edit6->text().toStdString());
}

void TForm1::Button10Click() {
  // The memo's lines go with LF breaks as toPlainText gives them, unlike Button8Click, which turns
  // them into CR LF.
  cardCommands().writeUserInfo(Edit7->text().toStdString(), Edit8->text().toStdString(),
                               Memo1->toPlainText().toStdString());
}

}  // namespace rfid
