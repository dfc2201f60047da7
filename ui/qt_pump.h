// The window's message queue for the reader logic's waits.
#pragma once

#include <chrono>

#include "core/host.h"

class QtMessagePump : public rfid::MessagePump {
 public:
  // Handles every waiting event and returns.
  void processMessages() override;
  // Blocks in the event loop until an event has been handled or the time has passed; never an
  // event loop of its own, so a quit cannot end a wait early.
  void waitForMessages(std::chrono::milliseconds most) override;
};
