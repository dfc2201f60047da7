// The window as drawn: a picture of it, saved beside the test binaries' folder for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QSet>
#include <QTest>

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

  // Something is drawn: the picture is far from a single colour.
  const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 8);
}

}  // namespace
