#include "ui/form_parts.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>

#include "ui/window_font.h"

namespace rfid::form {

namespace {

// Group boxes framed as the window's places assume, over the style in use: the frame's top
// line runs through the middle of the caption, broken behind the caption's text, and a group
// without caption is framed along its top edge. Controls placed just below the caption then
// lie inside the frame. These are the common style's geometry and etched frame; the style in
// use draws everything else.
class GroupBoxStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                       const QWidget *widget) const override {
    if (control != CC_GroupBox) return QProxyStyle::subControlRect(control, option, part, widget);
    QRect rect = QCommonStyle::subControlRect(control, option, part, widget);
    const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (group == nullptr || group->text.isEmpty()) return rect;
    // The common style makes the caption as high as the group's font; a caption with glyphs of
    // a taller fallback font (the Chinese ones) gets the height of its line as drawn.
    const int height = group->fontMetrics.boundingRect(group->text).height();
    const int taller = height - group->fontMetrics.height();
    if (taller <= 0) return rect;
    if (part == SC_GroupBoxLabel) rect.setHeight(height);
    if (part == SC_GroupBoxFrame) rect.setTop(height / 2);
    if (part == SC_GroupBoxContents) rect.setTop(rect.top() + taller);
    return rect;
  }
  int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                QStyleHintReturn *answer) const override {
    if (hint == SH_GroupBox_TextLabelVerticalAlignment) return Qt::AlignVCenter;
    return QProxyStyle::styleHint(hint, option, widget, answer);
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                          QPainter *painter, const QWidget *widget) const override {
    if (control == CC_GroupBox)
      QCommonStyle::drawComplexControl(control, option, painter, widget);
    else
      QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
  void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override {
    if (element == PE_FrameGroupBox)
      QCommonStyle::drawPrimitive(element, option, painter, widget);
    else
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

// One style for every group box, over the application's style, ending with the application.
QStyle *groupBoxStyle() {
  static QPointer<QStyle> style;
  if (style.isNull()) {
    style = new GroupBoxStyle(QApplication::style()->name());
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

}  // namespace

QGroupBox *group(QWidget *parent, const char *name, const QString &title, QRect place) {
  auto *box = make<QGroupBox>(parent, name);
  box->setStyle(groupBoxStyle());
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
