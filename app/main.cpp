// The tool's entry: it reads no command line, environment or configuration of its own.
#include <QApplication>

#include "app/start_up.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  return rfid::runApplication(app);
}
