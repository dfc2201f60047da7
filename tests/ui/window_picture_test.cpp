// The window as drawn: a picture of it, saved beside the test binaries' folder for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>

#include "ui/log_pane.h"
#include "ui/main_window.h"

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
