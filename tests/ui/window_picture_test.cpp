// The window as drawn: a picture of it, saved beside the test binaries' folder for a look, and
// the frames of its groups.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTest>

#include "shown_window.h"
#include "support/qt_print.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"

using rfid::LogPaneWidget;
using rfid::TForm1;

namespace {

TEST(WindowPicture, GrabbedWindowIsSavedAsANonEmptyPicture) {
  TForm1 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QPixmap picture = window.grab();
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), 960);
  EXPECT_EQ(picture.height(), 595 + window.menuBar()->height());

  const QString path = QDir(QStringLiteral(RFID_BIN_DIR "/..")).absoluteFilePath("window.png");
  ASSERT_TRUE(picture.save(path, "PNG"));
  EXPECT_GT(QFileInfo(path).size(), 0);

  // The picture shows the window as laid out: the log pane, drawn on its own, is found in it
  // where the pane lies, and the empty pane's inside has the pane's base colour.
  const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  LogPaneWidget *pane = window.showm;
  const QImage alone = pane->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect where(pane->mapTo(&window, QPoint(0, 0)), pane->size());
  ASSERT_TRUE(image.rect().contains(where));
  EXPECT_EQ(image.copy(where), alone);
  const QPoint inside = pane->viewport()->mapTo(&window, pane->viewport()->rect().center());
  EXPECT_EQ(QColor(image.pixel(inside)), pane->viewport()->palette().color(QPalette::Base));
  EXPECT_NE(QColor(image.pixel(inside)), QColor(image.pixel(0, image.height() - 1)))
      << "the pane stands out from the status bar";
}

}  // namespace

namespace {

std::string placeOf(const QWidget *w) {
  const QRect r = w->geometry();
  return w->objectName().toStdString() + " at " + std::to_string(r.x()) + ", " +
         std::to_string(r.y()) + ", " + std::to_string(r.width()) + " x " +
         std::to_string(r.height());
}

// The hidden "14443A-MF" page as drawn: its controls lie inside the group, none over another,
// and a picture of it is saved beside the window's for a look.
TEST(WindowPicture, TheS50PageIsDrawnWithNoControlOverAnother) {
  TForm1 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.buildCardPages();
  // Shown for the picture only: the operator has no way to this page.
  window.PageControl1->setTabVisible(1, true);
  window.PageControl1->setCurrentIndex(1);
  ASSERT_TRUE(window.TabSheet2->isVisible());

  const QWidget *group = window.GroupBox8;
  EXPECT_TRUE(window.TabSheet2->rect().contains(group->geometry())) << placeOf(group);
  const QList<QWidget *> controls = group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
  for (QWidget *a : controls) {
    if (a->objectName().isEmpty()) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    EXPECT_TRUE(group->rect().contains(a->geometry())) << placeOf(a);
    for (QWidget *b : controls) {
      if (b == a || b->objectName().isEmpty()) continue;
      EXPECT_FALSE(a->geometry().intersects(b->geometry())) << placeOf(a) << " / " << placeOf(b);
    }
    for (QWidget *inner : a->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      if (inner->objectName().isEmpty()) continue;
      EXPECT_TRUE(a->rect().contains(inner->geometry())) << placeOf(inner);
    }
  }

  const QString path = QDir(QStringLiteral(RFID_BIN_DIR "/..")).absoluteFilePath("s50_page.png");
  ASSERT_TRUE(window.grab().save(path, "PNG"));
}

// What a group box hands its style to be drawn with.
QStyleOptionGroupBox groupOption(const QGroupBox &box) {
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.textAlignment = box.alignment();
  option.lineWidth = 1;
  option.midLineWidth = 0;
  option.subControls = QStyle::SC_GroupBoxFrame;
  if (!box.title().isEmpty()) option.subControls |= QStyle::SC_GroupBoxLabel;
  if (box.isFlat()) option.features |= QStyleOptionFrame::Flat;
  return option;
}

// The group painted alone, without its background and children, on a transparent ground.
QImage paintedAlone(QGroupBox &box) {
  QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  box.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

// The ink of a group's caption drawn freely, unclipped, at the caption's place.
QRect captionInk(const QGroupBox &box, const QRect &caption) {
  const int margin = 20;
  QImage image(box.size() + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.translate(margin, margin);
  painter.setFont(box.font());
  painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextShowMnemonic,
                   box.title());
  painter.end();
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) ink |= QRect(x - margin, y - margin, 1, 1);
  return ink;
}

// Every group of the window, the card pages' included, is framed where its style says, the
// frame's top line through the middle of the caption and broken behind its text; and no
// control of a group crosses its frame or covers its caption: each lies inside the frame's
// lines or wholly outside the frame.
using WindowGroups = ShownWindowTest;

TEST_F(WindowGroups, NoControlCrossesTheFrameOfItsGroup) {
  const QList<QGroupBox *> groups = window.findChildren<QGroupBox *>();
  ASSERT_NE(window.GroupBox25, nullptr);
  ASSERT_TRUE(groups.contains(window.GroupBox25));
  for (QGroupBox *group : groups) {
    SCOPED_TRACE(placeOf(group));
    const QStyleOptionGroupBox option = groupOption(*group);
    const QStyle *style = group->style();
    const QRect frame =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
    const QRect caption =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);

    // The top line as painted, in a column right of the caption: the first painted rows that
    // differ from the group's inside.
    const QImage painted = paintedAlone(*group);
    const auto isPainted = [&](int x, int y) { return qAlpha(painted.pixel(x, y)) != 0; };
    const int column = group->width() - 12;
    const QRgb inner = painted.pixel(column, group->height() / 2);
    int top = 0;
    while (top < group->height() && !isPainted(column, top)) ++top;
    int line = 0;
    while (top + line < group->height() && isPainted(column, top + line) &&
           painted.pixel(column, top + line) != inner)
      ++line;
    EXPECT_EQ(top, frame.top()) << "the top line is drawn where the style lays the frame";
    EXPECT_GT(line, 0);
    EXPECT_LE(line, 2) << "the top line is a thin line";

    if (!group->title().isEmpty()) {
      EXPECT_LT(caption.right(), column);
      const QRect ink = captionInk(*group, caption);
      EXPECT_TRUE(caption.contains(ink)) << "the caption's text fits its place";
      EXPECT_LT(ink.top(), frame.top());
      EXPECT_GT(ink.bottom(), frame.top()) << "the top line runs through the caption";
      bool broken = false;
      for (int x = caption.left(); x <= caption.right(); ++x) broken |= !isPainted(x, top);
      EXPECT_TRUE(broken) << "the top line is broken behind the caption";
    }

    const QRect drawn(frame.left(), top, frame.width(), frame.bottom() + 1 - top);
    const QRect inside = drawn.adjusted(line, line, -line, -line);
    for (QWidget *control : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      const QRect place = control->geometry();
      EXPECT_TRUE(inside.contains(place) || !drawn.intersects(place)) << placeOf(control);
      if (!group->title().isEmpty()) {
        EXPECT_FALSE(caption.intersects(place)) << placeOf(control) << " covers the caption";
      }
    }
  }
}

}  // namespace
