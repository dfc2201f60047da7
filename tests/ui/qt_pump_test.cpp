#include "ui/qt_pump.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <string>
#include <vector>

#include "core/host.h"
#include "link/waits.h"

using rfid::QtMessagePump;

namespace {

// Generous: the machine may be loaded.
constexpr qint64 kSlackMs = 5000;

// A wait of ms lasts at least ms of real time; measured in microseconds here.
struct Stopwatch {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  void restart() { start = std::chrono::steady_clock::now(); }
  qint64 elapsedUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
  }
  qint64 elapsed() const { return elapsedUs() / 1000; }
};
// At least ms on the waits' own millisecond clock.
qint64 atLeastUs(int ms) { return ms * qint64{1000} - 1; }

struct QtPumpTest : ::testing::Test {
  QtMessagePump pump;
  rfid::SteadyClock clock;
  rfid::Waits waits{pump, clock};
};

TEST_F(QtPumpTest, ClickQueuedDuringAWaitIsHandledInsideIt) {
  QPushButton button;
  bool waiting = false;
  std::vector<bool> clickedWhileWaiting;
  QObject::connect(&button, &QPushButton::clicked, [&] { clickedWhileWaiting.push_back(waiting); });
  for (const bool delayy : {false, true}) {
    clickedWhileWaiting.clear();
    // The click is queued 50 ms into the wait, as a click of the operator's would be.
    QTimer::singleShot(50, &button, [&] {
      QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
    });
    waiting = true;
    Stopwatch elapsed;
    delayy ? waits.delayy(300) : waits.delay(300);
    waiting = false;
    EXPECT_GT(elapsed.elapsedUs(), atLeastUs(300));
    EXPECT_EQ(clickedWhileWaiting, std::vector<bool>{true}) << (delayy ? "Delayy" : "Delay");
  }
}

TEST_F(QtPumpTest, NestedWaitsEachLastTheirTime) {
  std::vector<std::string> order;
  qint64 inner = 0;
  QTimer::singleShot(20, [&] {
    order.push_back("inner start");
    Stopwatch t;
    waits.delay(150);
    inner = t.elapsedUs();
    order.push_back("inner end");
  });
  Stopwatch outer;
  waits.delay(100);  // shorter than the inner one: it ends only when the inner has returned
  const qint64 outerUs = outer.elapsedUs();
  order.push_back("outer end");
  EXPECT_EQ(order, (std::vector<std::string>{"inner start", "inner end", "outer end"}));
  EXPECT_GT(inner, atLeastUs(150));
  EXPECT_GT(outerUs, atLeastUs(170));
  EXPECT_LT(outerUs / 1000, 170 + kSlackMs);
}

TEST_F(QtPumpTest, DelayZeroHandlesWaitingEventsAndReturns) {
  int handled = 0;
  QObject receiver;
  for (int i = 0; i < 3; ++i) {
    QMetaObject::invokeMethod(
        &receiver, [&] { ++handled; }, Qt::QueuedConnection);
  }
  Stopwatch t;
  waits.delay(0);
  EXPECT_EQ(handled, 3);
  waits.delayy(-5);
  EXPECT_LT(t.elapsed(), kSlackMs);
}

TEST_F(QtPumpTest, WaitLastsItsFullTime) {
  for (const int ms : {1, 30, 250}) {
    Stopwatch t;
    waits.delay(ms);
    EXPECT_GT(t.elapsedUs(), atLeastUs(ms));
    EXPECT_LT(t.elapsed(), ms + kSlackMs);
    t.restart();
    waits.delayy(ms);
    EXPECT_GT(t.elapsedUs(), atLeastUs(ms));
    EXPECT_LT(t.elapsed(), ms + kSlackMs);
  }
}

// Short waits started anywhere within a millisecond: none ends before its time.
TEST_F(QtPumpTest, WaitsNeverEndEarly) {
  for (int i = 0; i < 200; ++i) {
    const int ms = 1 + i % 3;
    Stopwatch t;
    i % 2 ? waits.delayy(ms) : waits.delay(ms);
    const qint64 us = t.elapsedUs();
    EXPECT_GE(us, ms * qint64{1000}) << (i % 2 ? "Delayy(" : "Delay(") << ms << ")";
  }
}

TEST_F(QtPumpTest, WaitForMessagesReturnsWhenAnEventArrives) {
  QObject receiver;
  bool handled = false;
  QTimer::singleShot(20, &receiver, [&] { handled = true; });
  Stopwatch t;
  while (!handled && t.elapsed() < kSlackMs) pump.waitForMessages(std::chrono::milliseconds(10000));
  EXPECT_TRUE(handled);
  EXPECT_LT(t.elapsed(), kSlackMs);
}

// A window that counts its repaints and remembers which change the last one showed.
class PaintCounter : public QWidget {
 public:
  PaintCounter() {
    resize(120, 80);
    show();
    (void)QTest::qWaitForWindowExposed(this);
    settle();
  }
  // A change of what the window shows: it asks for a repaint.
  void change() {
    ++changes;
    update();
  }
  // Lets the main loop run until the last change is on the window.
  void settle() {
    for (int i = 0; i < 100 && shown != changes; ++i) QTest::qWait(10);
  }
  int changes = 0;
  int shown = -1;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent *) override {
    ++paints;
    shown = changes;
  }
};

TEST_F(QtPumpTest, PassesRepaintSeldomAndLoseNoRepaint) {
  PaintCounter window;
  window.change();
  window.settle();
  ASSERT_EQ(window.shown, window.changes);
  // Passes in quick succession, each after a change, as a record upload makes them.
  const int paintsBefore = window.paints;
  constexpr int kPasses = 300;
  for (int i = 0; i < kPasses; ++i) {
    window.change();
    pump.processMessages();
  }
  EXPECT_LT(window.paints - paintsBefore, kPasses / 3) << "the passes repainted nearly every time";
  // The last change is on the window once the main loop runs again.
  window.settle();
  EXPECT_EQ(window.shown, window.changes);
}

// Counts the repaint requests that reach a widget.
class UpdateRequestCounter : public QObject {
 public:
  explicit UpdateRequestCounter(QObject *watched) : watched_(watched) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~UpdateRequestCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  int requests = 0;

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    requests += receiver == watched_ && event->type() == QEvent::UpdateRequest;
    return false;
  }

 private:
  QObject *watched_;
};

// A repaint held by a pass is kept by the pump until the interval is over, not put back into
// the queue: the passes after it find nothing of it to take out and hold again (each such round
// would write to the event loop's wake-up and read it back, three times a record).
TEST_F(QtPumpTest, AHeldRepaintIsNotPutBackIntoTheQueue) {
  PaintCounter window;
  window.change();
  window.settle();
  Stopwatch sincePaint;
  window.change();
  pump.processMessages();
  const UpdateRequestCounter counter(&window);
  QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
  ASSERT_LT(sincePaint.elapsed(), QtMessagePump::kRepaintInterval.count())
      << "the machine is too slow for this test";
  EXPECT_EQ(counter.requests, 0);
  // Held, not lost: the main loop repaints it once the interval is over.
  window.settle();
  EXPECT_EQ(window.shown, window.changes);
}

TEST_F(QtPumpTest, RepaintsHeldByAPassAreDoneByAWaitOrDialogInsideIt) {
  PaintCounter window;
  for (const bool dialog : {false, true}) {
    SCOPED_TRACE(dialog ? "a dialog run by a handler inside the pass" : "a wait inside the pass");
    window.change();
    window.settle();
    // Just painted: the next pass holds its repaint back.
    window.change();
    const int changed = window.changes;
    int shownInside = -1;
    bool ran = false;
    // A handler that a pass runs, fired by a timer as an operator's click is by an input event.
    QTimer::singleShot(1, [&] {
      ran = true;
      if (!dialog) {
        waits.delay(50);
        shownInside = window.shown;
        return;
      }
      QDialog box;
      box.resize(60, 40);
      QTimer::singleShot(50, &box, [&] {
        shownInside = window.shown;
        box.done(0);
      });
      QTimer::singleShot(5000, &box, [&] { box.done(0); });  // never left open
      box.exec();
    });
    for (Stopwatch t; !ran && t.elapsed() < kSlackMs;) pump.processMessages();
    ASSERT_TRUE(ran);
    EXPECT_EQ(shownInside, changed);
  }
}

}  // namespace
