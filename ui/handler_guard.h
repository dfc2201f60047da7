// Every handler of the window runs through runGuarded: an error raised inside it ends the
// handler where it arose, is shown in the application's error box, and control goes back to the
// message loop with the window still working. Qt never sees an exception leave a slot.
// It also counts the handlers running, so that the end of the program, asked for while one
// runs, waits until the outermost has returned to the message loop.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <exception>
#include <utility>

#include "core/convert.h"
#include "ui/qt_host.h"

namespace rfid {

namespace handlers {

// The handlers running now, nested in one another's waits.
inline int running = 0;
// The end of the program was asked for while a handler ran.
inline bool exitPending = false;

// One handler's run; the outermost carries out a pending end as it returns.
class Run {
 public:
  Run() { ++running; }
  ~Run() {
    if (--running == 0 && std::exchange(exitPending, false)) QCoreApplication::exit(0);
  }
  Run(const Run &) = delete;
  Run &operator=(const Run &) = delete;
};

}  // namespace handlers

// Ends the program: at once when no handler runs; otherwise the running handlers go on to
// their end, the window staying shown and working, and the program ends when the outermost
// has returned to the message loop. Until then every event loop runs as usual, so waits stay
// idle and a modal dialog opened meanwhile works.
inline void requestExit() {
  if (handlers::running == 0) {
    QCoreApplication::exit(0);
  } else {
    handlers::exitPending = true;
  }
}

template <class Function>
void runGuarded(Function &&function) noexcept {
  // Also covers the error box, whose own loop runs inside the handler's run.
  const handlers::Run run;
  try {
    std::forward<Function>(function)();
  } catch (const ConvertError &error) {
    // The whole message: the field's text may hold a NUL.
    showErrorBox(QString::fromStdString(error.message()));
  } catch (const std::exception &error) {
    showErrorBox(QString::fromUtf8(error.what()));
  } catch (...) {
    showErrorBox(QStringLiteral("Unknown error"));
  }
}

// Connects a signal to a handler method of the receiver, through runGuarded. The signal's
// arguments are not passed on: handlers take none.
template <class Sender, class Signal, class Receiver>
QMetaObject::Connection connectHandler(Sender *sender, Signal signal, Receiver *receiver,
                                       void (Receiver::*handler)()) {
  return QObject::connect(sender, signal, receiver,
                          [receiver, handler] { runGuarded([&] { (receiver->*handler)(); }); });
}

}  // namespace rfid
