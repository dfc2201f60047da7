// The window's message queue for the reader logic's waits.
#pragma once

#include <chrono>

#include "core/host.h"

namespace rfid {

class QtMessagePump : public MessagePump {
 public:
  // Repaints that the pump's own passes leave for later: at most one in this long (five a
  // second keep the window alive; each costs the upload several milliseconds).
  static constexpr std::chrono::milliseconds kRepaintInterval{200};

  // Handles every waiting event and returns. A core loop calls this several times for every
  // frame it sends (a record upload about a thousand times a second), and a repaint of the
  // window costs more than a frame takes on the link; so within kRepaintInterval of the last
  // repaint the widgets' repaints are held back until the interval is over, and then done by
  // the pass, wait or loop that runs at that moment. Every other event is handled at once, and a
  // dialog opened by a handler here paints as usual.
  void processMessages() override;
  // Blocks in the event loop until an event has been handled or the time has passed; never an
  // event loop of its own, so a quit cannot end a wait early. Repaints are never held here.
  void waitForMessages(std::chrono::milliseconds most) override;
};

}  // namespace rfid
