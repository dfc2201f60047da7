// The windows' font and the application's icon.
#pragma once

#include <QFont>
#include <QIcon>

namespace rfid {

// "MS Sans Serif" at the given character height in pixels, with sans-serif fallbacks where it
// is not installed; Chinese text falls back to the system's CJK font.
QFont windowFont(int pixelHeight);

// The application's icon: one 32 x 32 picture in 24-bit colour, painted here.
QIcon applicationIcon();

}  // namespace rfid
