#include "link/waits.h"

namespace rfid {

void Waits::delay(int32_t ms) { wait(ms, 4); }

void Waits::delayy(int32_t ms) { wait(ms, 1); }

// One pass: half the pumps (rounded up), the clock, the other half; then either the time is up,
// or the pass blocks in the message queue for at most the time left. The clock is monotonic and
// 64 bits wide, so no wrap or sign change of a tick count can end a wait early or late.
void Waits::wait(int32_t ms, int pumpsPerPass) {
  const int before = (pumpsPerPass + 1) / 2;
  const int after = pumpsPerPass / 2;
  const std::chrono::milliseconds wanted{ms};
  const std::chrono::milliseconds start = clock_.now();
  for (;;) {
    for (int i = 0; i < before; ++i) pump_.processMessages();
    const std::chrono::milliseconds elapsed = clock_.now() - start;
    for (int i = 0; i < after; ++i) pump_.processMessages();
    if (elapsed >= wanted) return;
    pump_.waitForMessages(wanted - elapsed);
  }
}

}  // namespace rfid
