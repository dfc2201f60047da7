// The hidden "14443 B" page: the type B request, the transfer row without an action, and the
// identity card's UID.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cards/card_commands.h"
#include "ui/form_parts.h"
#include "ui/handler_guard.h"
#include "ui/main_window.h"

namespace rfid {

using namespace rfid::form;

// Fills TabSheet4 with two groups. Only Request and SFZ UID get handlers, so Button36 and its
// length and data fields drive nothing from this file.
void TForm1::buildTypeBPage() {
  GroupBox11 = group(TabSheet4, "GroupBox11", QStringLiteral("14443B Commands"), {8, 8, 441, 153});
  Label28 = label(GroupBox11, "Label28", QStringLiteral("Request_Typeb：     "), 16, 30);
  Button31 = button(GroupBox11, "Button31", QStringLiteral("Request"), 344, 24);
  Panel10 = separator(GroupBox11, "Panel10", 8, 62, 425);
  // The default length "08" matches the eight bytes of Edit77's default text. Nothing here keeps
  // the two in step once either is edited.
  Edit78 = edit(GroupBox11, "Edit78", QStringLiteral("08"), {16, 78, 33, 21});
  Edit78->setToolTip(QStringLiteral("datalength"));
  Label88 = label(GroupBox11, "Label88", QStringLiteral("the datalength for sending："), 56, 82);
  Edit77 =
      edit(GroupBox11, "Edit77", QStringLiteral("00 00 05 00 84 00 00 08"), {16, 112, 201, 21});
  Edit77->setToolTip(QStringLiteral("data"));
  Label87 = label(GroupBox11, "Label87", QStringLiteral("data："), 224, 116);
  Button36 = button(GroupBox11, "Button36", QStringLiteral("Typeb_Transfer"), 332, 110, 97, 25);

  // The second group starts at y 172, 11 pixels below the first group's bottom at 161 (8 + 153).
  GroupBox1 =
      group(TabSheet4, "GroupBox1", QStringLiteral("China  identity card UID"), {8, 172, 441, 65});
  Button7 = button(GroupBox1, "Button7", QStringLiteral("SFZ UID"), 344, 24);

  using rfid::connectHandler;
  connectHandler(Button31, &QPushButton::clicked, this, &TForm1::Button31Click);
  connectHandler(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
}

// Neither handler reads any field on this page. Both just call cardCommands.
void TForm1::Button31Click() { cardCommands().typeBRequest(); }
void TForm1::Button7Click() { cardCommands().sfzUid(); }

}  // namespace rfid
