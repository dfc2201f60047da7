#include "link/waits.h"

namespace rfid {

void Waits::delay(int32_t ms) { wait(ms, 4); }

void Waits::delayy(int32_t ms) { wait(ms, 1); }

// One pass: half the pumps (rounded up), the clock, the other half; then either the time is up,
// or the pass blocks in the message queue for at most the time left, rounded up to whole
// milliseconds. The clock is monotonic, 64 bits wide and not rounded, so neither a wrap or sign
// change of a tick count nor a start late in a millisecond can end a wait early.
void Waits::wait(int32_t ms, int pumpsPerPass) {
  const int before = (pumpsPerPass + 1) / 2;
  const int after = pumpsPerPass / 2;
  const std::chrono::milliseconds wanted{ms};
  const std::chrono::nanoseconds start = clock_.now();
  for (;;) {
    for (int i = 0; i < before; ++i) pump_.processMessages();
    const std::chrono::nanoseconds elapsed = clock_.now() - start;
    for (int i = 0; i < after; ++i) pump_.processMessages();
    if (elapsed >= wanted) return;
    pump_.waitForMessages(std::chrono::ceil<std::chrono::milliseconds>(wanted - elapsed));
  }
}

}  // namespace rfid
