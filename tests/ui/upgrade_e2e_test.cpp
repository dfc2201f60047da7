// The USB upgrade end to end: the window's load button and open dialog, its "USB升级" button,
// the real transport library usb.so in its simulated-reader backend, and what the reader
// received and now holds.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <functional>
#include <optional>

#include "support/qt_print.h"
#include "ui/upgrade_window.h"

namespace {

using namespace e2e;

using UsbUpgradeE2E = UpgradeWindowTest;

const QString kJumpDone = QStringLiteral("程序跳转成功");
const QString kJumpFailed = QStringLiteral("程序跳转失败");
const QString kUpgradeDone = QStringLiteral("程序升级成功...");
const QString kUpgradeFailed = QStringLiteral("程序升级失败...");

// The log of a finished upgrade of an image of that many records.
QStringList finishedLog(int records) {
  return kCountdown + QStringList{kJumpDone} + passLines(0, records, records) +
         QStringList{kUpgradeDone};
}

std::vector<Bytes> finishedFrames(const Bytes &image) {
  return concat({{command(0xA0), command(0xA1)}, recordFrames(image), {command(0xA4)}});
}

std::vector<Bytes> framesFrom(std::size_t first) {
  const auto all = rfidsim::Reader::instance().frames();
  return {all.begin() + static_cast<long>(std::min(first, all.size())), all.end()};
}

TEST_F(UsbUpgradeE2E, UploadsFilesOfEverySizeAndTheReaderHoldsThem) {
  for (const std::size_t size : {1u, 128u, 129u, 300u, 65535u}) {
    SCOPED_TRACE(size);
    reader().reset();
    newWindow();
    const Bytes image = pattern(size, static_cast<unsigned>(size));
    const QString path = writeFile(QStringLiteral("program-%1.bin").arg(size), image);
    EXPECT_TRUE(load(window().btn1, path).empty());
    EXPECT_EQ(window().edt1->text(), path);
    EXPECT_EQ(window().Memo1->toPlainText(), hexDump(image));
    EXPECT_TRUE(window().btn2->isEnabled());
    EXPECT_TRUE(reader().frames().empty()) << "the load spoke to the reader";

    std::vector<Box> boxes;
    {
      EnabledSampler sampler(window().Button1);
      boxes = click(window().Button1);
      EXPECT_GT(sampler.disabled(), 0) << "no sample taken during the run";
      EXPECT_EQ(sampler.enabled(), 0) << "USB升级 was enabled during its run";
    }
    EXPECT_TRUE(window().Button1->isEnabled());
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();

    const int records = static_cast<int>((size + 127) / 128);
    const auto frames = reader().frames();
    EXPECT_EQ(frames, finishedFrames(image)) << describe(frames);
    EXPECT_EQ(reader().program(), image);
    EXPECT_FALSE(reader().inUpgrade());
    EXPECT_EQ(joined(log()), joined(finishedLog(records)));
    expectPassLinesHighlighted(*window().showm);
    EXPECT_EQ(window().edt1->text(), path);
  }

  // The last of them, 65,535 bytes: 512 records, the total size FF FF in every one, the last
  // of 127 bytes at offset 65,408.
  const auto frames = reader().frames();
  ASSERT_EQ(frames.size(), 2u + 512u + 1u);
  const Bytes &last = frames[frames.size() - 2];
  ASSERT_EQ(last.size(), 127u + 13u);
  EXPECT_EQ(Bytes(last.begin(), last.begin() + 11),
            (Bytes{0xAA, 0x00, 0x87, 0x84, 0x00, 0x84, 0xFF, 0xFF, 0x80, 0xFF, 0x7F}));
  const QStringList lines = log();
  EXPECT_EQ(lines.at(7), QStringLiteral("success... ，第 0 条数据，共.512 条记录"));
  EXPECT_EQ(lines.at(lines.size() - 2),
            QStringLiteral("success... ，第 512 条数据，共.512 条记录"));

  // An upgrade that fails afterwards leaves the reader with the program it held.
  const Bytes held = reader().program();
  const Bytes other = pattern(300, 99);
  const QString otherPath = writeFile(QStringLiteral("other.bin"), other);
  EXPECT_TRUE(load(window().btn1, otherPath).empty());
  ASSERT_EQ(window().edt1->text(), otherPath);
  window().Clear1->trigger();
  const std::size_t before = reader().frames().size();
  reader().setShortWriteAt(4);  // A0, A1, record 0, record 1, then record 2 falls short
  EXPECT_TRUE(click(window().Button1).empty());
  EXPECT_EQ(reader().program(), held);
  const auto records = recordFrames(other);
  EXPECT_EQ(framesFrom(before), (std::vector<Bytes>{command(0xA0), command(0xA1), records[0],
                                                    records[1], command(0xA3)}));
  EXPECT_EQ(log().last(), kUpgradeFailed);
}

// A fault of the reader or the link, and what the run shows and sends with a 300-byte file
// (three records).
struct FailureCase {
  const char *name;
  bool loaded;
  std::function<void(rfidsim::Reader &)> fault;
  bool jumpReceived;               // whether the reader received the jump frame
  QStringList afterCountdown;      // the log after "1...."
  int recordsSent;                 // records received before the closing frame
  std::optional<uint8_t> closing;  // the closing frame, if any
  QString box;                     // the message box the run shows, if any
};

TEST_F(UsbUpgradeE2E, FailuresNeverReportSuccessAndCloseAsTheyShould) {
  const FailureCase cases[] = {
      {"short write on record 0",
       true,
       [](auto &r) { r.setShortWriteAt(2); },
       true,
       {kJumpDone, kNoValidData, passLine(0, 3), kUpgradeFailed},
       0,
       0xA3,
       {}},
      {"short write on a middle record",
       true,
       [](auto &r) { r.setShortWriteAt(3); },
       true,
       {kJumpDone, passLine(0, 3), kNoValidData, passLine(1, 3), kUpgradeFailed},
       1,
       0xA3,
       {}},
      {"short write on the last record",
       true,
       [](auto &r) { r.setShortWriteAt(4); },
       true,
       {kJumpDone, passLine(0, 3), passLine(1, 3), kNoValidData, passLine(2, 3), kUpgradeFailed},
       2,
       0xA3,
       {}},
      {"record refused by the reader",
       true,
       [](auto &r) { r.setStatusFor(0x84, 0x03); },
       true,
       {kJumpDone, passLine(0, 3), kUpgradeFailed},
       1,
       0xA3,
       {}},
      {"jump answered with status 02",
       true,
       [](auto &r) { r.setStatusFor(0xA1, 0x02); },
       true,
       {kJumpFailed},
       0,
       0xA3,
       {}},
      {"short write of the jump",
       true,
       [](auto &r) { r.setShortWriteAt(1); },
       false,
       {kNoValidData, kJumpFailed},
       0,
       0xA3,
       {}},
      {"reader that never answers",
       true,
       [](auto &r) { r.setNoReply(true); },
       true,
       {QStringLiteral("no data receive..")},
       0,
       std::nullopt,
       {}},
      {"jump passes with nothing loaded",
       false,
       [](auto &) {},
       true,
       {kJumpDone},
       0,
       0xA3,
       QStringLiteral("文件尚未载入！")},
  };
  const Bytes image = pattern(300, 3);
  const QString path = writeFile(QStringLiteral("program.bin"), image);
  const auto records = recordFrames(image);

  for (const FailureCase &c : cases) {
    SCOPED_TRACE(c.name);
    reader().reset();
    newWindow();
    if (c.loaded) {
      EXPECT_TRUE(load(window().btn1, path).empty());
    }
    c.fault(reader());

    std::vector<Box> boxes;
    {
      EnabledSampler sampler(window().Button1);
      boxes = click(window().Button1);
      EXPECT_EQ(sampler.enabled(), 0) << "USB升级 was enabled during its run";
    }
    EXPECT_TRUE(window().Button1->isEnabled());

    std::vector<Bytes> expected{command(0xA0)};
    if (c.jumpReceived) expected.push_back(command(0xA1));
    expected.insert(expected.end(), records.begin(), records.begin() + c.recordsSent);
    if (c.closing) expected.push_back(command(*c.closing));
    const auto frames = reader().frames();
    EXPECT_EQ(frames, expected) << describe(frames);
    EXPECT_TRUE(reader().program().empty());

    EXPECT_EQ(joined(log()), joined(kCountdown + c.afterCountdown));
    EXPECT_FALSE(log().contains(kUpgradeDone));
    expectPassLinesHighlighted(*window().showm);

    if (c.box.isEmpty()) {
      EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].title, QStringLiteral("RFID"));
      EXPECT_EQ(boxes[0].text, c.box);
      // The box came after the jump, before the closing frame.
      EXPECT_EQ(boxes[0].logThen.last(), kJumpDone);
      EXPECT_EQ(boxes[0].framesThen, 2u);
    }
  }
}

TEST_F(UsbUpgradeE2E, CountdownThatIsNoNumberEndsInTheErrorBoxAndTheWindowGoesOn) {
  const Bytes image = pattern(129, 5);
  const QString path = writeFile(QStringLiteral("program.bin"), image);
  EXPECT_TRUE(load(window().btn1, path).empty());

  // Text that looks like markup is shown as the characters it is.
  for (const QString &text : QStringList{
           QStringLiteral("abc"), QString(), QStringLiteral("<b>80</b>00"),
           QStringLiteral("<img src=\"%1\">").arg(writeFile(QStringLiteral("p.png"), {}))}) {
    SCOPED_TRACE(text.toStdString());
    window().Edit11->setText(text);
    const std::size_t framesBefore = reader().frames().size();
    const qsizetype linesBefore = log().size();
    const std::vector<Box> boxes = click(window().Button1);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("RFID"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'%1' is not a valid integer value").arg(text));
    EXPECT_EQ(boxes[0].logThen.last(), QStringLiteral("5...."));
    EXPECT_EQ(joined(log().mid(linesBefore)),
              joined({QStringLiteral("程序开始进入升级状态...."), QStringLiteral("5....")}));
    // The first frame went out; no jump and no closing frame followed.
    EXPECT_EQ(framesFrom(framesBefore), std::vector<Bytes>{command(0xA0)});
    EXPECT_TRUE(window().Button1->isEnabled());
  }

  // The window still works: the next upgrade goes through.
  window().Edit11->setText(QStringLiteral("0"));
  const std::size_t framesBefore = reader().frames().size();
  const qsizetype linesBefore = log().size();
  EXPECT_TRUE(click(window().Button1).empty());
  EXPECT_EQ(framesFrom(framesBefore), finishedFrames(image));
  EXPECT_EQ(reader().program(), image);
  EXPECT_EQ(joined(log().mid(linesBefore)), joined(finishedLog(2)));
  EXPECT_TRUE(window().Button1->isEnabled());
}

}  // namespace
