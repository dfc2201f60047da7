// Waits that keep the window alive: they pump the message queue and block in it between events.
#pragma once

#include <cstdint>

#include "core/host.h"
#include "link/reader_link.h"

namespace rfid {

class Waits : public Waiter {
 public:
  Waits(MessagePump &pump, Clock &clock) : pump_(pump), clock_(clock) {}
  // Returns once at least ms milliseconds have passed; pumps four times a pass. ms <= 0 makes
  // one pass.
  void delay(int32_t ms) override;
  // The same with one pump a pass.
  void delayy(int32_t ms) override;

 private:
  void wait(int32_t ms, int pumpsPerPass);
  MessagePump &pump_;
  Clock &clock_;
};

}  // namespace rfid
