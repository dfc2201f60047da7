// The anchor of the start-up benchmark: a bare Qt Widgets window of the tool's size, in the
// tool's window font, showing one line of the same Chinese text as the tool's title. The label
// is given its place and size, as the tool's controls are, so that nothing is measured (and no
// font loaded) before the window is mapped.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "ui/window_font.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setFont(rfid::windowFont(11));
  const QString title = QStringLiteral("USB 升级程序 V1.5.2");
  window.setWindowTitle(title);
  QLabel line(title, &window);
  line.setGeometry(8, 8, 200, 17);
  window.resize(960, 595 + 22);  // the tool's client area and menu bar
  window.show();
  return QApplication::exec();
}
