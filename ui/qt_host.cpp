#include "ui/qt_host.h"

#include <QApplication>
#include <QMessageBox>

namespace rfid {

QWidget *boxParent() { return QApplication::activeWindow(); }

void showBox(QMessageBox::Icon icon, const QString &text, QWidget *parent) {
  QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok, parent);
  // The text as it stands: a field's or a path's tags are no markup for the box to render.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtMessageBoxes::showMessage(std::string_view text) {
  showBox(QMessageBox::NoIcon, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
          boxParent());
}

void showErrorBox(const QString &message) { showBox(QMessageBox::Critical, message, boxParent()); }

}  // namespace rfid
