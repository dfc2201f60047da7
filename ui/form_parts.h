// Builders for the window's components: each makes one control on its parent, named with its
// component name (its objectName), at its laid-out place.
#pragma once

#include <QLatin1String>
#include <QRect>
#include <QString>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace rfid::form {

template <class Widget>
Widget *make(QWidget *parent, const char *name) {
  auto *widget = new Widget(parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect place);
// Buttons are 75 x 25 unless sized otherwise.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, int x, int y,
                    int width = 75, int height = 25);
QLineEdit *edit(QWidget *parent, const char *name, const QString &text, QRect place);
// Labels size themselves to their caption.
QLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y);
// A memo with its vertical scroll bar.
QPlainTextEdit *memo(QWidget *parent, const char *name, const QString &text, QRect place);
// Radio buttons size themselves to their caption.
QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, int x, int y,
                    bool checked);
// A separator line: a panel 3 pixels high without caption, raised or flat.
QFrame *separator(QWidget *parent, const char *name, int x, int y, int width, bool flat = false);
// A page list: the sixteen items "00" to "15", 16 pixels high, sky blue, info-text coloured
// 13-pixel text, hand-point cursor; one item selected at a time and, once one is, always one.
QListWidget *pageList(QWidget *parent, const char *name, QRect place);

}  // namespace rfid::form
