// Every handler of the window runs through runGuarded: an error raised inside it ends the
// handler where it arose, is shown in the application's error box, and control goes back to the
// message loop with the window still working. Qt never sees an exception leave a slot.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

#include "ui/qt_host.h"

namespace rfid {

template <class Function>
void runGuarded(Function &&function) noexcept {
  try {
    std::forward<Function>(function)();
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
