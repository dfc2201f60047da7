// Small builders for the window's components: each is created on its parent with its name as
// objectName, its caption or text, and its laid-out place.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QString>

namespace rfid::components {

template <class Widget>
Widget *make(QWidget *parent, const char *name) {
  auto *widget = new Widget(parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

inline QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect place) {
  auto *box = make<QGroupBox>(parent, name);
  box->setTitle(title);
  box->setGeometry(place);
  return box;
}

inline QPushButton *button(QWidget *parent, const char *name, const QString &caption, int x, int y,
                           int width = 75, int height = 25) {
  auto *b = make<QPushButton>(parent, name);
  b->setText(caption);
  b->setAutoDefault(false);
  b->setGeometry(x, y, width, height);
  return b;
}

inline QLineEdit *edit(QWidget *parent, const char *name, const QString &text, QRect place) {
  auto *e = make<QLineEdit>(parent, name);
  e->setText(text);
  e->setGeometry(place);
  return e;
}

// Labels size themselves to their caption.
inline QLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y) {
  auto *l = make<QLabel>(parent, name);
  l->setText(caption);
  l->move(x, y);
  l->adjustSize();
  return l;
}

inline QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, int x, int y,
                           bool checked) {
  auto *r = make<QRadioButton>(parent, name);
  r->setText(caption);
  r->setChecked(checked);
  r->move(x, y);
  r->adjustSize();
  return r;
}

}  // namespace rfid::components
