// The adapters over the frame link and the waits must compile against their headers; they are
// used by the window, which links the link's implementation.
#include <gtest/gtest.h>

#include <type_traits>

#include "upgrade/link_adapters.h"

namespace rfid {
namespace {

static_assert(std::is_base_of_v<ReaderLink, FrameLinkAdapter>);
static_assert(std::is_base_of_v<Waiter, WaitsAdapter>);

TEST(ReplyStatus, IsCharactersSevenAndEightOfTheReplyText) {
  struct Case {
    const char *reply;
    bool ok;
  } cases[] = {
      {"AA00010001BB", true},
      {"AA00010101BB", false},
      {"AA000100", true},
      {"010101", false},
      {"", false},
      {"aaaaaaaaaaaaaaaa", false},
      {"55aa", false},
      {"AA000280FFFFBB", false},
  };
  for (const auto &c : cases) EXPECT_EQ(replyStatusOk(c.reply), c.ok) << c.reply;
}

}  // namespace
}  // namespace rfid
