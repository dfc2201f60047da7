// The window's own Send, SendHex, checkdata and falsereason: thin calls into the frame link and
// the reason lookup, reaching the simulated reader through the real transport library.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <cstdlib>

#include "cards/reason.h"
#include "drivers/sim/reader_sim.h"
#include "link/link.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"

using rfid::TForm1;

namespace {

using Bytes = std::vector<uint8_t>;

class WindowLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("RFID_USB", "sim", 1);
    rfidsim::Reader::instance().reset();
  }
  TForm1 window;
};

TEST_F(WindowLinkTest, SendAndSendHexReachTheReaderAndLeaveItsReply) {
  window.Send(QStringLiteral("  B0 50 00 "));
  window.SendHex(QStringLiteral("AA 00 01 A0 A1 BB"));
  const std::vector<Bytes> frames = rfidsim::Reader::instance().frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], (Bytes{0xAA, 0x00, 0x03, 0xB0, 0x50, 0x00, 0xE3, 0xBB}));
  EXPECT_EQ(frames[1], (Bytes{0xAA, 0x00, 0x01, 0xA0, 0xA1, 0xBB}));
  EXPECT_EQ(window.link().status(), "00");
  EXPECT_TRUE(window.showm->lines().isEmpty()) << "no 接收 line while RadioButton4 is off";
}

TEST_F(WindowLinkTest, TheDebugStateEchoesEveryReply) {
  // Before its page is built the debug state is off, as the page starts.
  ASSERT_FALSE(window.cardPagesBuilt());
  window.SendHex(QStringLiteral("AA 00 01 A0 A1 BB"));
  EXPECT_TRUE(window.showm->lines().isEmpty()) << window.showm->toPlainText().toStdString();

  window.buildCardPages();
  window.SendHex(QStringLiteral("AA 00 01 A0 A1 BB"));
  EXPECT_TRUE(window.showm->lines().isEmpty()) << window.showm->toPlainText().toStdString();

  window.RadioButton4->setChecked(true);
  window.SendHex(QStringLiteral("AA 00 01 A0 A1 BB"));
  ASSERT_EQ(window.showm->lines().size(), 1);
  // The simulated reader answers the upgrade request with status 00.
  EXPECT_EQ(window.showm->lines()[0], QStringLiteral("接收...AA00010001BB"));
}

TEST_F(WindowLinkTest, CheckdataAndFalsereasonGoToTheCore) {
  QString result = QStringLiteral("old");
  window.checkdata(QStringLiteral("AA 00 03 85 01 78 ff BB 中"), result);
  EXPECT_EQ(result, QStringLiteral("AA0003850178ffBB"));
  window.falsereason(QStringLiteral("83"));
  EXPECT_EQ(rfid::ReasonText, "The card is not exist....");
  window.falsereason(QStringLiteral("00"));
  EXPECT_EQ(rfid::ReasonText, "");
}

}  // namespace
