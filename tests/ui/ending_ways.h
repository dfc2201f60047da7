// The operator's two ways of ending the program: "Exit" in the System menu, and closing the main
// window.
#pragma once

#include <QAction>

#include "ui/main_window.h"

struct EndingWay {
  const char *name;
  void (*end)(rfid::TForm1 &);
};

inline const EndingWay kEndingWays[] = {
    {"Exit", [](rfid::TForm1 &w) { w.N4->trigger(); }},
    {"closing the window", [](rfid::TForm1 &w) { w.close(); }},
};
