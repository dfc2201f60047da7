#include "ui/form_parts.h"

#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/window_font.h"

namespace rfid::form {

QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect place) {
  auto *box = make<QGroupBox>(parent, name);
  box->setTitle(title);
  box->setGeometry(place);
  return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, int x, int y,
                    int width, int height) {
  auto *b = make<QPushButton>(parent, name);
  b->setText(caption);
  b->setAutoDefault(false);
  b->setGeometry(x, y, width, height);
  return b;
}

QLineEdit *edit(QWidget *parent, const char *name, const QString &text, QRect place) {
  auto *e = make<QLineEdit>(parent, name);
  e->setText(text);
  e->setGeometry(place);
  return e;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y) {
  auto *l = make<QLabel>(parent, name);
  l->setText(caption);
  l->move(x, y);
  l->adjustSize();
  return l;
}

QPlainTextEdit *memo(QWidget *parent, const char *name, const QString &text, QRect place) {
  auto *m = make<QPlainTextEdit>(parent, name);
  m->setPlainText(text);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setGeometry(place);
  return m;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, int x, int y,
                    bool checked) {
  auto *r = make<QRadioButton>(parent, name);
  r->setText(caption);
  r->setChecked(checked);
  r->move(x, y);
  r->adjustSize();
  return r;
}

QFrame *separator(QWidget *parent, const char *name, int x, int y, int width, bool flat) {
  auto *line = make<QFrame>(parent, name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(flat ? QFrame::Plain : QFrame::Sunken);
  line->setGeometry(x, y, width, 3);
  return line;
}

QListWidget *pageList(QWidget *parent, const char *name, QRect place) {
  auto *list = make<QListWidget>(parent, name);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  for (int page = 0; page < 16; ++page) {
    auto *item = new QListWidgetItem(QStringLiteral("%1").arg(page, 2, 10, QLatin1Char('0')));
    item->setSizeHint(QSize(place.width() - 4, 16));
    list->addItem(item);
  }
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, QColor(0xA6, 0xCA, 0xF0));
  palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
  list->setPalette(palette);
  list->setFont(rfid::windowFont(13));
  list->setCursor(Qt::PointingHandCursor);
  list->setGeometry(place);
  // One item stays selected: whatever takes the selection away (a Ctrl+click or Ctrl+Space on
  // the selected item, a clearing) gives it back to the item it was taken from.
  QItemSelectionModel *selection = list->selectionModel();
  QObject::connect(selection, &QItemSelectionModel::selectionChanged, list,
                   [selection](const QItemSelection &, const QItemSelection &deselected) {
                     if (!selection->hasSelection() && !deselected.isEmpty())
                       selection->select(deselected, QItemSelectionModel::Select);
                   });
  return list;
}

}  // namespace rfid::form
