// The windows' font and the application's icon.
#pragma once

#include <QFont>
#include <QIcon>
#include <QStringList>

namespace rfid {

// The families whose widths the windows' fixed places and sizes are measured for: "MS Sans
// Serif", and the stand-ins of about its widths at these sizes (Arial and the families of
// Arial's metrics). A wider family cuts captions short.
QStringList windowLayoutFamilies();

// "MS Sans Serif" at the given character height in pixels; where it is not installed, the first
// installed of its stand-ins, then other sans-serif families; Chinese text falls back to the
// system's CJK font.
QFont windowFont(int pixelHeight);

// The application's icon: one 32 x 32 picture in 24-bit colour, painted here.
QIcon applicationIcon();

}  // namespace rfid
