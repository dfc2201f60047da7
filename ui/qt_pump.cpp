#include "ui/qt_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void QtMessagePump::processMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtMessagePump::waitForMessages(std::chrono::milliseconds most) {
  if (most.count() <= 0) {
    processMessages();
    return;
  }
  // A timer of each call's own: a wait nested inside a handler that runs here arms its own and
  // leaves this one untouched. Its expiry is the event that ends the block when nothing else
  // comes; the caller's loop re-arms it for the time left.
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setSingleShot(true);
  timer.start(most);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
