#include "ui/about_box.h"

#include <QFrame>
#include <QLabel>

#include "ui/window_font.h"

namespace rfid {

TForm2 *Form2 = nullptr;

namespace {

// The box's place on the screen and its client size: an outer size of 428 x 265 less the
// frame of a sizeable window with a title bar.
constexpr QPoint kPlace{192, 114};
constexpr QSize kClientSize{420, 231};

}  // namespace

TForm2::TForm2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("RFID-QIRVO"));
  setFont(rfid::windowFont(11));
  resize(kClientSize);
  move(kPlace);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::NoFrame);
  Panel1->setGeometry(22, 26, 377, 170);

  Label1 = new QLabel(QStringLiteral("RFID - QIRVO  V 2.0   "), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(rfid::windowFont(19));
  Label1->move(88, 72);
  Label1->adjustSize();
}

}  // namespace rfid
