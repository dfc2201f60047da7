// Adapters that let the upgrade sequences run over the real frame link and waits.
#pragma once

#include <string>
#include <string_view>

#include "link/link.h"
#include "link/waits.h"
#include "upgrade/reader_link.h"

namespace rfid {

class FrameLinkAdapter : public ReaderLink {
 public:
  explicit FrameLinkAdapter(FrameLink &link) : link_(link) {}
  void send(std::string_view payloadText) override { link_.send(payloadText); }
  void sendHex(std::string_view frameText) override { link_.sendHex(frameText); }
  std::string &replyText() override { return link_.replyText; }

 private:
  FrameLink &link_;
};

class WaitsAdapter : public Waiter {
 public:
  explicit WaitsAdapter(Waits &waits) : waits_(waits) {}
  void delay(int32_t ms) override { waits_.delay(ms); }
  void delayy(int32_t ms) override { waits_.delayy(ms); }

 private:
  Waits &waits_;
};

}  // namespace rfid
