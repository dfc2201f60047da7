#include "ui/qt_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

int loopLevel() { return QThread::currentThread()->loopLevel(); }

// Holds back the widgets' repaint requests (QEvent::UpdateRequest, which Qt posts to a
// top-level widget once for everything dirty in it) while a pump pass runs within the repaint
// interval, and posts them again when the pass is over. A held request leaves the widget's
// repaint pending and no new request is posted meanwhile, so nothing is lost: the widget
// repaints everything dirty at the next request let through.
class RepaintPacer : public QObject {
 public:
  static RepaintPacer &instance() {
    // Owned by the application object, so a new application gets a pacer of its own.
    static QPointer<RepaintPacer> pacer;
    if (pacer.isNull()) {
      pacer = new RepaintPacer(QCoreApplication::instance());
      QCoreApplication::instance()->installEventFilter(pacer);
    }
    return *pacer;
  }

  // The event-loop level whose repaints are held, or -1 when none are.
  int holdLevel = -1;

  // Posts the held requests again, to be handled by the next pass, wait or loop.
  void release() {
    const QList<QPointer<QObject>> held = std::exchange(held_, {});
    for (const QPointer<QObject> &receiver : held) {
      if (!receiver.isNull()) {
        QCoreApplication::postEvent(receiver, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
      }
    }
  }

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    if (event->type() != QEvent::UpdateRequest || !receiver->isWidgetType()) return false;
    const int level = loopLevel();
    // A dialog's loop started by a handler inside a pass: the window under it repaints too.
    if (holdLevel >= 0 && level > holdLevel) release();
    const bool recent =
        sincePaint_.isValid() && sincePaint_.elapsed() < QtMessagePump::kRepaintInterval.count();
    if (holdLevel == level && recent) {
      if (!held_.contains(receiver)) held_.append(receiver);
      return true;
    }
    sincePaint_.start();
    return false;
  }

 private:
  using QObject::QObject;
  QElapsedTimer sincePaint_;
  QList<QPointer<QObject>> held_;
};

}  // namespace

void QtMessagePump::processMessages() {
  RepaintPacer &pacer = RepaintPacer::instance();
  const int outer = pacer.holdLevel;
  pacer.holdLevel = loopLevel();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  pacer.holdLevel = outer;
  if (outer < 0) pacer.release();
}

void QtMessagePump::waitForMessages(std::chrono::milliseconds most) {
  // A wait inside a pass (a handler that the pass runs): what the pass held is painted here.
  RepaintPacer &pacer = RepaintPacer::instance();
  const int outer = pacer.holdLevel;
  pacer.holdLevel = -1;
  pacer.release();
  if (most.count() <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  } else {
    // A timer of each call's own: a wait nested inside a handler that runs here arms its own
    // and leaves this one untouched. Its expiry is the event that ends the block when nothing
    // else comes; the caller's loop re-arms it for the time left.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(most);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  pacer.holdLevel = outer;
}
