// Drives a modal dialog from a timer: the dialog may open later than expected, so a timer
// polls QApplication::activeModalWidget() and hands the first one found to the action. A
// modal dialog still open after the action (a failed check returned early), or still open
// when the driver ends, is closed with done(0) so that nothing hangs.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <utility>

class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(QWidget *)> action, int timeoutMs = 10000)
      : action_(std::move(action)), timeoutMs_(timeoutMs) {
    clock_.start();
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
  }
  ~ModalDriver() {
    timer_.stop();
    closeOpen();
  }
  ModalDriver(const ModalDriver &) = delete;
  ModalDriver &operator=(const ModalDriver &) = delete;

  // Whether a modal widget was found and handed to the action.
  bool acted() const { return acted_; }
  // The widget handed to the action, while it exists.
  QWidget *seen() const { return seen_; }

 private:
  void poll() {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      if (acted_ || clock_.elapsed() > timeoutMs_) timer_.stop();
      return;
    }
    if (!acted_) {
      acted_ = true;
      seen_ = modal;
      action_(modal);
      return;
    }
    closeOpen();
  }
  static void closeOpen() {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) dialog->done(0);
  }

  std::function<void(QWidget *)> action_;
  int timeoutMs_;
  QElapsedTimer clock_;
  QTimer timer_;
  bool acted_ = false;
  QPointer<QWidget> seen_;
};
