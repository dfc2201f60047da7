#include "ui/qt_pump.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <utility>

namespace rfid {

namespace {

int loopLevel() { return QThread::currentThread()->loopLevel(); }

// Holds back the widgets' repaint requests (QEvent::UpdateRequest, which Qt posts to a
// top-level widget once for everything dirty in it) while a pump pass runs within the repaint
// interval, and hands them on when the interval is over: a timer of the pacer's own fires then,
// in the next pass, wait or loop that runs, and the requests are sent. A held request leaves the
// widget's repaint pending and no new request is posted meanwhile, so nothing is lost: the
// widget repaints everything dirty at the next request let through. Nothing is posted again
// from pass to pass, so a pass with nothing to do sleeps on nothing and wakes nothing.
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

  // Sends the held requests at once, where repaints are welcome: in a wait, in a dialog's loop,
  // or once the interval is over. Sent, not posted: a request posted while a handler runs from
  // the posted-event queue is not always handled by a loop nested in that handler.
  void release() {
    releaseTimer_.stop();
    const QList<QPointer<QObject>> held = std::exchange(held_, {});
    for (const QPointer<QObject> &receiver : held) {
      if (receiver.isNull()) continue;
      QEvent request(QEvent::UpdateRequest);
      QCoreApplication::sendEvent(receiver, &request);
    }
  }

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    if (event->type() != QEvent::UpdateRequest || !receiver->isWidgetType()) return false;
    const int level = loopLevel();
    // A dialog's loop started by a handler inside a pass: the window under it repaints too.
    if (holdLevel >= 0 && level > holdLevel) release();
    const qint64 interval = QtMessagePump::kRepaintInterval.count();
    const qint64 since = sincePaint_.isValid() ? sincePaint_.elapsed() : interval;
    if (holdLevel == level && since < interval) {
      if (!held_.contains(receiver)) held_.append(receiver);
      if (!releaseTimer_.isActive()) releaseTimer_.start(interval - since, Qt::PreciseTimer, this);
      return true;
    }
    sincePaint_.start();
    return false;
  }

  void timerEvent(QTimerEvent *event) override {
    if (event->timerId() == releaseTimer_.timerId()) {
      release();
      return;
    }
    QObject::timerEvent(event);
  }

 private:
  using QObject::QObject;
  QElapsedTimer sincePaint_;
  QBasicTimer releaseTimer_;
  QList<QPointer<QObject>> held_;
};

// Sets the level whose repaints are held for one call, and puts the caller's back afterwards.
class HoldScope {
 public:
  HoldScope(RepaintPacer &pacer, int level) : pacer_(pacer), outer_(pacer.holdLevel) {
    pacer_.holdLevel = level;
  }
  ~HoldScope() { pacer_.holdLevel = outer_; }
  HoldScope(const HoldScope &) = delete;
  HoldScope &operator=(const HoldScope &) = delete;

 private:
  RepaintPacer &pacer_;
  int outer_;
};

}  // namespace

void QtMessagePump::processMessages() {
  const HoldScope hold(RepaintPacer::instance(), loopLevel());
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtMessagePump::waitForMessages(std::chrono::milliseconds most) {
  // A wait inside a pass (a handler that the pass runs) paints what the pass held.
  RepaintPacer &pacer = RepaintPacer::instance();
  const HoldScope noHold(pacer, -1);
  pacer.release();
  if (most.count() <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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

}  // namespace rfid
