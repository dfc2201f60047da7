/*
 * Builds the windows' font as a family list that Qt tries in order, and paints the application's
 * icon into a 32 x 32 opaque image at run time.
 */
#include "ui/window_font.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace rfid {

QStringList windowLayoutFamilies() {
  return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
          QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
}

QFont windowFont(int pixelHeight) {
  QFont font;
  // The layout families come first so that their widths win, and the later ones only fill in where
  // none of those is installed.
  font.setFamilies(windowLayoutFamilies() + QStringList{QStringLiteral("DejaVu Sans"),
                                                        QStringLiteral("Noto Sans CJK SC"),
                                                        QStringLiteral("Noto Sans")});
  font.setStyleHint(QFont::SansSerif);
  // Set in pixels, not points, to match layouts measured in pixels.
  font.setPixelSize(pixelHeight);
  return font;
}

QIcon applicationIcon() {
  // A reader with a card above it and three radio waves, on a blue ground. Opaque: the picture
  // has no transparency.
  QImage image(32, 32, QImage::Format_RGB888);
  image.fill(QColor(0x1E, 0x4F, 0x9C));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Reader body.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xE8, 0xEC, 0xF2));
  p.drawRoundedRect(QRectF(5, 19, 22, 10), 2, 2);
  p.setBrush(QColor(0x3C, 0xC8, 0x5A));
  p.drawEllipse(QRectF(21, 22, 4, 4));
  // Card.
  p.setBrush(QColor(0xF5, 0xB7, 0x2E));
  p.drawRoundedRect(QRectF(4, 4, 14, 10), 1.5, 1.5);
  p.setBrush(QColor(0xC0, 0x8A, 0x10));
  p.drawRect(QRectF(6, 7, 4, 3));
  // Waves.
  QPen wave(QColor(0xFF, 0xFF, 0xFF), 1.6);
  wave.setCapStyle(Qt::RoundCap);
  p.setPen(wave);
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    const qreal r = 3.0 + 3.0 * i;
    // Radii 3, 6 and 9 around (22, 10); Qt counts angles in sixteenths of a degree, so 0 to 90 *
    // 16 is the upper-right quarter.
    p.drawArc(QRectF(22 - r, 10 - r, 2 * r, 2 * r), 0 * 16, 90 * 16);
  }
  p.end();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace rfid
