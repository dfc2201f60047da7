// RF LOAD end to end: the window's load buttons and open dialog, its "RF LOAD" button, usb.so
// in its simulated-reader backend, and what the reader received and now holds. Every poll of
// the reader waits a second, so these runs take seconds each.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <functional>

#include "support/qt_print.h"
#include "ui/upgrade_window.h"

namespace {

using namespace e2e;

using RfLoadE2E = UpgradeWindowTest;

// The frame every run sends first, before any poll; each expected frame list below starts with it.
const Bytes kOpenFrame = frameOf({0xB0, 0x50, 0x00});

// One poll frame per poll. A run polls once for each unanswered poll and once more for the poll
// that finds the reader ready, or 15 times when the reader never becomes ready.
std::vector<Bytes> polls(int count) { return std::vector<Bytes>(count, command(0xB1)); }

TEST_F(RfLoadE2E, ReaderNeverReadyGetsNoUploadAndTheClosingFrame) {
  // A count of -1 keeps the reader from ever becoming ready, so RF LOAD runs out its 15 polls and
  // then sends only the closing frame.
  reader().setPollsBeforeReady(-1);
  EXPECT_TRUE(load(window().Button14, writeFile(QStringLiteral("p.bin"), pattern(300))).empty());

  std::vector<Box> boxes;
  {
    // click runs the handler to its end, so samples taken every 2 ms only land if the handler lets
    // events run. A non-zero enabled count shows that it did, and a zero disabled count shows that
    // the button stayed enabled throughout.
    EnabledSampler sampler(window().Button2);
    boxes = click(window().Button2);
    EXPECT_GT(sampler.enabled(), 0);
    EXPECT_EQ(sampler.disabled(), 0) << "RF LOAD was disabled during its run";
  }
  EXPECT_TRUE(boxes.empty());
  // One "." line per unanswered poll, 15 in all, and no other line: no pass line and no success
  // line.
  EXPECT_EQ(joined(log()), joined(QStringList(15, QStringLiteral("."))));
  const auto frames = reader().frames();
  EXPECT_EQ(frames, concat({{kOpenFrame}, polls(15), {command(0xB4)}})) << describe(frames);
  EXPECT_TRUE(reader().program().empty());
  EXPECT_FALSE(reader().inWireless());
}

TEST_F(RfLoadE2E, ReadyAtTheFirstOrALaterPollUploadsAndCloses) {
  // Ready at the first poll (0), or after three unanswered polls (3).
  for (const int notReady : {0, 3}) {
    SCOPED_TRACE(notReady);
    // Each pass starts from an empty reader and a fresh window, so neither frames nor log lines
    // carry over from the previous pass.
    reader().reset();
    newWindow();
    reader().setPollsBeforeReady(notReady);
    // The seed differs per pass (7, then 10), so the two images differ and a program left over
    // from the first pass would not match the second.
    const Bytes image = pattern(300, static_cast<unsigned>(notReady + 7));
    const QString path = writeFile(QStringLiteral("p%1.bin").arg(notReady), image);
    EXPECT_TRUE(load(window().Button14, path).empty());
    // Both load buttons show the path in the one path field.
    EXPECT_EQ(window().edt1->text(), path);
    EXPECT_EQ(window().Memo1->toPlainText(), hexDump(image));

    std::vector<Box> boxes;
    {
      EnabledSampler sampler(window().Button2);
      boxes = click(window().Button2);
      EXPECT_EQ(sampler.disabled(), 0) << "RF LOAD was disabled during its run";
    }
    EXPECT_TRUE(boxes.empty());
    // The expected log is notReady dots, then the pass lines numbered 0 through 3 (each naming 3
    // records), then the success line. For notReady 3 that is three dots before the first pass
    // line.
    EXPECT_EQ(joined(log()),
              joined(QStringList(notReady, QStringLiteral(".")) + passLines(0, 3, 3) +
                     QStringList{QStringLiteral("程序升级成功...")}));
    expectPassLinesHighlighted(*window().showm);
    const auto frames = reader().frames();
    // polls(notReady + 1) includes the poll that found the reader ready; for notReady 3 that is
    // four poll frames before the image's record frames.
    EXPECT_EQ(frames,
              concat({{kOpenFrame}, polls(notReady + 1), recordFrames(image), {command(0xB4)}}))
        << describe(frames);
    // pattern varies with every offset, so a record written at the wrong place or cut short makes
    // this comparison fail.
    EXPECT_EQ(reader().program(), image);
  }
}

// A load that leaves nothing to send, and what the load showed.
struct NothingToSend {
  // Shown by SCOPED_TRACE, so a failure names its case.
  const char *name;
  // Runs the case's load steps on the fixture and checks what the window shows after them.
  std::function<void(RfLoadE2E &)> load;
};

TEST_F(RfLoadE2E, NothingToSendShowsTheBoxAfterTheReaderIsReadyThenCloses) {
  // The good image that two of the cases load first, so that a later refused or cancelled load has
  // something it could fall back to.
  const Bytes good = pattern(200, 4);
  const NothingToSend cases[] = {
      {"an empty file",
       [](RfLoadE2E &t) {
         const QString path = t.writeFile(QStringLiteral("empty.bin"), {});
         EXPECT_TRUE(t.load(t.window().Button14, path).empty());
         EXPECT_EQ(t.window().edt1->text(), path);
         EXPECT_TRUE(t.window().Memo1->toPlainText().isEmpty());
         EXPECT_TRUE(t.window().btn2->isEnabled());
       }},
      {"65,536 bytes after a good load",
       [&good](RfLoadE2E &t) {
         EXPECT_TRUE(
             t.load(t.window().btn1, t.writeFile(QStringLiteral("good.bin"), good)).empty());
         const QString path = t.writeFile(QStringLiteral("large.bin"), pattern(65536));
         const auto boxes = t.load(t.window().Button14, path);
         ASSERT_EQ(boxes.size(), 1u);
         EXPECT_EQ(boxes[0].title, QStringLiteral("RFID"));
         EXPECT_EQ(boxes[0].text, QStringLiteral("程序文件超过65535字节，无法升级！"));
         EXPECT_FALSE(t.window().btn2->isEnabled());
         EXPECT_EQ(t.window().edt1->text(), path);
         EXPECT_EQ(t.window().Memo1->toPlainText(), hexDump(good));
       }},
      {"a cancelled load after a good one",
       [&good](RfLoadE2E &t) {
         EXPECT_TRUE(
             t.load(t.window().Button14, t.writeFile(QStringLiteral("good.bin"), good)).empty());
         t.cancelLoad(t.window().btn1);
         EXPECT_TRUE(t.window().edt1->text().isEmpty());
         EXPECT_FALSE(t.window().btn2->isEnabled());
       }},
  };
  for (const NothingToSend &c : cases) {
    SCOPED_TRACE(c.name);
    reader().reset();
    newWindow();
    c.load(*this);
    // Set after the load, so the reader answers the first poll.
    reader().setPollsBeforeReady(0);

    const std::vector<Box> boxes = click(window().Button2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("RFID"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("文件尚未载入！"));
    // Two frames when the box opened means the open frame and one poll: the reader was already
    // ready when the empty program was refused.
    EXPECT_EQ(boxes[0].framesThen, 2u) << "the box came before the reader was ready";
    EXPECT_TRUE(log().isEmpty());
    const auto frames = reader().frames();
    // After the box only the closing frame follows, with no record frames and no log line.
    EXPECT_EQ(frames, (std::vector<Bytes>{kOpenFrame, command(0xB1), command(0xB4)}))
        << describe(frames);
    EXPECT_TRUE(reader().program().empty());
  }
}

}  // namespace
