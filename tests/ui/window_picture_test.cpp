// The window as drawn: a picture of it, saved beside the test binaries' folder for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QSet>
#include <QTabWidget>
#include <QTest>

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

}  // namespace
