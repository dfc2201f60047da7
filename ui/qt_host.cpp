#include "ui/qt_host.h"

#include <QApplication>
#include <QMessageBox>

namespace rfid {

namespace {

void showBox(QMessageBox::Icon icon, const QString &text) {
  QMessageBox box(icon, QString::fromLatin1(kApplicationTitle), text, QMessageBox::Ok, boxParent());
  box.exec();
}

}  // namespace

QWidget *boxParent() { return QApplication::activeWindow(); }

void QtMessageBoxes::showMessage(std::string_view text) {
  showBox(QMessageBox::NoIcon, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void showErrorBox(const QString &message) { showBox(QMessageBox::Critical, message); }

}  // namespace rfid
