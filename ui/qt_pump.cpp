#include "ui/qt_pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <utility>

namespace rfid {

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

  // Hands the held requests on: posted again (later), to be handled by the next pass, wait or
  // loop; or sent at once (now), where repaints are welcome: in a wait, or in a dialog's loop.
  // Sent at once because a request posted while a handler runs from the posted-event queue is
  // not always handled by a loop nested in that handler.
  enum class Delivery { Later, Now };
  void release(Delivery delivery) {
    const QList<QPointer<QObject>> held = std::exchange(held_, {});
    for (const QPointer<QObject> &receiver : held) {
      if (receiver.isNull()) continue;
      if (delivery == Delivery::Now) {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(receiver, &request);
      } else {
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
    if (holdLevel >= 0 && level > holdLevel) release(Delivery::Now);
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

// Sets the level whose repaints are held for one call, and puts the caller's back afterwards.
class HoldScope {
 public:
  HoldScope(RepaintPacer &pacer, int level) : pacer_(pacer), outer_(pacer.holdLevel) {
    pacer_.holdLevel = level;
  }
  ~HoldScope() {
    pacer_.holdLevel = outer_;
    if (outer_ < 0) pacer_.release(RepaintPacer::Delivery::Later);
  }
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
  pacer.release(RepaintPacer::Delivery::Now);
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
