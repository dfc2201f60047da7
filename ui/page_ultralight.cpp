// The hidden "Ultralight" page: request, halt, read at a page and write of pages, each with its
// own "Idle"/"All" pair.
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "cards/card_commands.h"
#include "ui/form_parts.h"
#include "ui/handler_guard.h"
#include "ui/main_window.h"

namespace rfid {

using namespace rfid::form;

namespace {

// The text of the list's selected item (the list keeps one selected).
std::string selectedText(const QListWidget *list) {
  const QList<QListWidgetItem *> selected = list->selectedItems();
  return selected.isEmpty() ? std::string() : selected.front()->text().toStdString();
}

}  // namespace

void TForm1::buildUltralightPage() {
  GroupBox9 = group(TabSheet5, "GroupBox9", QString(), {8, 16, 457, 105});
  Label105 = label(GroupBox9, "Label105", QStringLiteral("Read  Card series number:  "), 16, 22);
  // Each pair in a group of its own, so that the three pairs are independent.
  GroupBox23 = group(GroupBox9, "GroupBox23", QString(), {184, 8, 129, 33});
  Uli = radio(GroupBox23, "Uli", QStringLiteral("Idle"), 10, 9, true);
  Ula = radio(GroupBox23, "Ula", QStringLiteral("All"), 72, 9, false);
  Button55 = button(GroupBox9, "Button55", QStringLiteral("Read"), 360, 14);
  Panel16 = separator(GroupBox9, "Panel16", 8, 48, 441, true);
  Label34 = label(GroupBox9, "Label34", QStringLiteral("Halt:"), 16, 68);
  Button17 = button(GroupBox9, "Button17", QStringLiteral("Halt"), 360, 61);
  Panel9 = separator(GroupBox9, "Panel9", 8, 94, 441, true);

  GroupBox18 =
      group(TabSheet5, "GroupBox18", QStringLiteral("Ultralight 卡读写"), {8, 134, 457, 374});

  GroupBox19 = group(GroupBox18, "GroupBox19", QStringLiteral(" 读卡 "), {12, 20, 201, 344});
  Label106 = label(GroupBox19, "Label106", QStringLiteral("扇区："), 16, 22);
  ListBox1 = pageList(GroupBox19, "ListBox1", {16, 40, 57, 258});
  GroupBox24 = group(GroupBox19, "GroupBox24", QString(), {88, 36, 97, 61});
  Ulii = radio(GroupBox24, "Ulii", QStringLiteral("Idle"), 12, 10, true);
  Ulaa = radio(GroupBox24, "Ulaa", QStringLiteral("All"), 12, 34, false);
  Button18 = button(GroupBox19, "Button18", QStringLiteral("读卡"), 100, 273);

  // In line with the read box and as high: below GroupBox18's caption there is no room for more.
  GroupBox20 = group(GroupBox18, "GroupBox20", QStringLiteral(" 写卡 "), {252, 20, 193, 344});
  Label104 = label(GroupBox20, "Label104", QStringLiteral("扇区："), 16, 22);
  ListBox2 = pageList(GroupBox20, "ListBox2", {16, 40, 57, 258});
  Edit9 = edit(GroupBox20, "Edit9", QStringLiteral("03"), {84, 40, 33, 21});
  Label52 = label(GroupBox20, "Label52", QStringLiteral("number      "), 122, 44);
  // Under the list and the button, across the box: wide enough to show its start text whole.
  Edit56 = edit(GroupBox20, "Edit56", QStringLiteral("11 11 11 11 22 22 22 22 33 33 33 33"),
                {3, 310, 187, 21});
  Edit56->setCursorPosition(0);
  GroupBox25 = group(GroupBox20, "GroupBox25", QString(), {84, 100, 97, 61});
  Uliii = radio(GroupBox25, "Uliii", QStringLiteral("Idle"), 12, 10, true);
  Ulaaa = radio(GroupBox25, "Ulaaa", QStringLiteral("All"), 12, 34, false);
  Button54 = button(GroupBox20, "Button54", QStringLiteral("Write"), 96, 273);

  using rfid::connectHandler;
  connectHandler(Button55, &QPushButton::clicked, this, &TForm1::Button55Click);
  connectHandler(Button17, &QPushButton::clicked, this, &TForm1::Button17Click);
  connectHandler(Button18, &QPushButton::clicked, this, &TForm1::Button18Click);
  connectHandler(Button54, &QPushButton::clicked, this, &TForm1::Button54Click);
}

void TForm1::Button55Click() { cardCommands().ulRequest(Ula->isChecked()); }

void TForm1::Button17Click() { cardCommands().halt(); }

void TForm1::Button18Click() { cardCommands().ulRead(Ulaa->isChecked(), selectedText(ListBox1)); }

void TForm1::Button54Click() {
  cardCommands().ulWrite(Ulaaa->isChecked(), Edit9->text().toStdString(), selectedText(ListBox2),
                         Edit56->text().toStdString());
}

}  // namespace rfid
