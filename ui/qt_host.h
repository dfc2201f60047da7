// The window side of the core's host interfaces, and the application's message boxes.
#pragma once

#include <QMessageBox>
#include <QString>
#include <string_view>

#include "core/host.h"

class QWidget;

namespace rfid {

// The application's title: the caption of every message box it shows.
inline constexpr char kApplicationTitle[] = "RFID";

// Message boxes for the core: an information box captioned with the application's title, one
// OK button, modal over the active window.
class QtMessageBoxes : public MessageBoxes {
 public:
  void showMessage(std::string_view text) override;
};

// The application's error box: the error icon, the message, one OK button; returns when the
// operator closes it.
void showErrorBox(const QString &message);

// The window that a box opened now belongs over: the active window, or none.
QWidget *boxParent();

// Every box the application shows: captioned with the application's title, the icon, the text
// as plain text (tags in a field or a path show as the characters they are, and nothing they
// name is loaded), one OK button, modal over the parent or, with none, centred on the screen.
// Returns when the operator closes it.
void showBox(QMessageBox::Icon icon, const QString &text, QWidget *parent);

}  // namespace rfid
