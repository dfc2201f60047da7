// What the end-to-end upgrade tests share: the window over the real transport library in its
// simulated-reader backend, program files in a private folder, the real open dialog filled in
// from a timer, the message boxes that a run opens, and the frames the reader should see.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "drivers/sim/reader_sim.h"
#include "support/box_text.h"
#include "support/frames.h"
#include "support/modal_driver.h"
#include "ui/log_pane.h"
#include "ui/main_window.h"
#include "upgrade/fakes.h"

using rfid::LogPaneWidget;
using rfid::TForm1;

namespace e2e {

using Bytes = std::vector<uint8_t>;

// A file's bytes: a pattern that differs at every offset of a record, so that a record sent at
// the wrong offset or cut short shows in the reader's program.
inline Bytes pattern(std::size_t size, unsigned seed = 1) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<uint8_t>((i * 7 + (i >> 8) * 13 + seed * 31) & 0xFF);
  }
  return bytes;
}

using rfid::frames::command;
using rfid::frames::frameOf;
using rfid::frames::recordFrames;

// The byte list of Memo1: every byte as two upper-case hex digits and a blank, on one line.
inline QString hexDump(const Bytes &bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size() * 3));
  for (const uint8_t b : bytes) {
    text += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
  }
  return text;
}

// Runs the command, hands the file dialog it opens to look, and cancels the dialog.
inline void inspectDialog(const std::function<void()> &command,
                          const std::function<void(QFileDialog &)> &look) {
  ModalDriver driver([&](QWidget *modal) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
    look(*dialog);
    dialog->reject();
  });
  command();
  EXPECT_TRUE(driver.acted());
}

// Frames joined in order.
inline std::vector<Bytes> concat(std::initializer_list<std::vector<Bytes>> parts) {
  std::vector<Bytes> all;
  for (const auto &part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Frames as text, one a line, for readable failures.
inline std::string describe(const std::vector<Bytes> &frames) {
  std::string text;
  for (const Bytes &frame : frames) {
    for (std::size_t i = 0; i < frame.size() && i < 12; ++i) {
      static const char digits[] = "0123456789ABCDEF";
      text += digits[frame[i] >> 4];
      text += digits[frame[i] & 15];
      text += ' ';
    }
    if (frame.size() > 12) text += "... (" + std::to_string(frame.size()) + " bytes)";
    text += '\n';
  }
  return text;
}

// The log's line for an upload pass, written out here as the operator reads it.
inline QString passLine(int pass, int records) {
  return QStringLiteral("success... ，第 %1 条数据，共.%2 条记录").arg(pass).arg(records);
}

inline QStringList passLines(int from, int to, int records) {
  QStringList lines;
  for (int pass = from; pass <= to; ++pass) lines << passLine(pass, records);
  return lines;
}

inline const QString kNoValidData = QStringLiteral("无有效数据，请检查设备是否联接....");
inline const QStringList kCountdown = {QStringLiteral("程序开始进入升级状态...."),
                                       QStringLiteral("5...."),
                                       QStringLiteral("4...."),
                                       QStringLiteral("3...."),
                                       QStringLiteral("2...."),
                                       QStringLiteral("1....")};

// Lines as one text, one a line, so that a failure shows them as the operator reads them.
inline std::string joined(const QStringList &lines) {
  return lines.join(QLatin1Char('\n')).toStdString();
}

// The text colour of each line of the pane; nullopt is the automatic colour.
inline std::vector<std::optional<QColor>> lineColours(const LogPaneWidget &pane) {
  std::vector<std::optional<QColor>> colours;
  for (QTextBlock block = pane.document()->begin(); block.isValid(); block = block.next()) {
    if (block.text().isEmpty()) continue;
    std::optional<QColor> colour;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.hasProperty(QTextFormat::ForegroundBrush)) colour = format.foreground().color();
    }
    colours.push_back(colour);
  }
  return colours;
}

// Checks that exactly the pass lines are in the highlight colour.
inline void expectPassLinesHighlighted(const LogPaneWidget &pane) {
  const QStringList lines = pane.lines();
  const auto colours = lineColours(pane);
  ASSERT_EQ(colours.size(), static_cast<std::size_t>(lines.size()));
  const QColor highlight = LogPaneWidget::menuHighlightColour();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const bool pass = lines[i].startsWith(QStringLiteral("success... "));
    if (pass) {
      EXPECT_EQ(colours[i], std::optional<QColor>(highlight)) << lines[i].toStdString();
    } else {
      EXPECT_EQ(colours[i], std::nullopt) << lines[i].toStdString();
    }
  }
}

// A message box seen during a run.
struct Box {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList logThen;         // the log's lines when it opened
  std::size_t framesThen = 0;  // frames the reader had received when it opened
};

// Closes every message box that opens while it lives, with its OK button, after noting what it
// showed. Other modal dialogs are left to whoever opened them, unless they stay open for more
// than 20 s; whatever is still open when it ends is closed with done(0), so nothing hangs.
class BoxCloser {
 public:
  explicit BoxCloser(const LogPaneWidget *pane = nullptr) : pane_(pane) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start(5);
  }
  ~BoxCloser() {
    timer_.stop();
    for (int i = 0; i < 5; ++i) {
      if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
        ADD_FAILURE() << "a dialog was left open: " << dialog->windowTitle().toStdString();
        dialog->done(0);
      }
    }
  }
  BoxCloser(const BoxCloser &) = delete;
  BoxCloser &operator=(const BoxCloser &) = delete;

  const std::vector<Box> &boxes() const { return boxes_; }

 private:
  void poll() {
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
      other_.clear();
      return;
    }
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
      Box seen{box->windowTitle(), shownText(*box), box->icon(), {}, 0};
      if (pane_ != nullptr) seen.logThen = pane_->lines();
      seen.framesThen = rfidsim::Reader::instance().frames().size();
      boxes_.push_back(seen);
      if (auto *ok = box->button(QMessageBox::Ok)) {
        ok->click();
      } else {
        ADD_FAILURE() << "a box without OK button: " << box->text().toStdString();
        box->done(0);
      }
      return;
    }
    if (other_ != modal) {
      other_ = modal;
      clock_.start();
    } else if (clock_.elapsed() > 20000) {
      ADD_FAILURE() << "a dialog stayed open: " << modal->windowTitle().toStdString();
      if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->done(0);
    }
  }

  const LogPaneWidget *pane_;
  QTimer timer_;
  std::vector<Box> boxes_;
  QPointer<QWidget> other_;
  QElapsedTimer clock_;
};

// Samples a button's enabled state every few milliseconds while it lives.
class EnabledSampler {
 public:
  explicit EnabledSampler(const QWidget *widget) : widget_(widget) {
    QObject::connect(&timer_, &QTimer::timeout,
                     [this] { (widget_->isEnabled() ? enabled_ : disabled_) += 1; });
    timer_.start(2);
  }
  int enabled() const { return enabled_; }
  int disabled() const { return disabled_; }

 private:
  const QWidget *widget_;
  QTimer timer_;
  int enabled_ = 0;
  int disabled_ = 0;
};

// The window over usb.so beside the test binary, its backend the simulated reader, with a
// short countdown.
class UpgradeWindowTest : public testing::Test {
 public:
  void SetUp() override {
    // The transport library picks its backend at the first transfer.
    setenv("RFID_USB", "sim", 1);
    reader().reset();
    ASSERT_TRUE(dir_.isValid());
    newWindow();
  }

  static rfidsim::Reader &reader() { return rfidsim::Reader::instance(); }

  // A fresh window in place of the current one.
  void newWindow() {
    window_.reset();
    window_ = std::make_unique<TForm1>();
    window_->Edit11->setText(QStringLiteral("5"));
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  TForm1 &window() { return *window_; }
  QStringList log() const { return window_->showm->lines(); }

  // Writes a program file into the private folder and returns its path.
  QString writeFile(const QString &name, const Bytes &bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
  }

  // Fills a file dialog in: types the path into its file name field and clicks its Open (or
  // Save) button; without them, closes it and fails.
  static void acceptWithName(QWidget *modal, const QString &path) {
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (dialog == nullptr) {
      ADD_FAILURE() << "not the open dialog: " << modal->metaObject()->className();
      if (auto *other = qobject_cast<QDialog *>(modal)) other->done(0);
      return;
    }
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    const auto accept = dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                        : QDialogButtonBox::Open;
    QPushButton *open = buttons ? buttons->button(accept) : nullptr;
    if (edit == nullptr || open == nullptr) {
      ADD_FAILURE() << "the file dialog has no file name field or accept button";
      static_cast<QDialog *>(dialog)->done(0);
      return;
    }
    // Typing goes to the field with the focus, as when a user clicks into it first: the dialog
    // drops the file selected last time from its selection only while its field has the focus,
    // and would otherwise open that file along with the typed one. On a loaded machine the
    // dialog's window can be mapped well before it is made active.
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog, 10000)) {
      ADD_FAILURE() << "the file dialog was never made active";
    }
    edit->setFocus(Qt::MouseFocusReason);
    // The whole name in one edit: typed key by key, a path lets the dialog's completion move to
    // a folder half-way (it lists folders in the background) and the rest lands there.
    // The dialog lists its folder in the background and, when the listing lands, may put the
    // name selected last time back into the field: set the name until it holds.
    bool taken = false;
    for (int i = 0; i < 1000 && !taken; ++i) {
      edit->setText(path);
      QTest::qWait(10);
      taken = dialog->selectedFiles() == QStringList{path};
    }
    if (!taken) {
      ADD_FAILURE() << "the open dialog would open "
                    << dialog->selectedFiles().join(u',').toStdString() << ", not "
                    << path.toStdString();
      static_cast<QDialog *>(dialog)->done(0);
      return;
    }
    open->click();
    if (dialog->isVisible()) {
      ADD_FAILURE() << "the open dialog did not take " << path.toStdString() << " (its field read "
                    << edit->text().toStdString() << ")";
      static_cast<QDialog *>(dialog)->done(0);
    }
  }

  // Clicks a load button and picks the file in the real open dialog. Any message box the load
  // shows is noted and closed; the boxes are returned.
  std::vector<Box> load(QPushButton *button, const QString &path) {
    return runLoad(button, [path](QWidget *modal) { acceptWithName(modal, path); });
  }

  // Clicks a load button and cancels the open dialog.
  void cancelLoad(QPushButton *button) {
    const auto boxes = runLoad(button, [](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
      dialog->reject();
    });
    EXPECT_TRUE(boxes.empty());
  }

  // Clicks the button (its handler runs to its end inside the click) and returns the message
  // boxes that opened meanwhile, each closed with OK.
  std::vector<Box> click(QPushButton *button) {
    BoxCloser closer(window_->showm);
    button->click();
    return closer.boxes();
  }

  // Clicks a load button and hands the file dialog it opens to fill. Any message box the load
  // shows is noted and closed; the boxes are returned.
  std::vector<Box> runLoad(QPushButton *button, std::function<void(QWidget *)> fill) {
    // The first modal widget is the open dialog; a box after it (a refused file) is noted.
    std::vector<Box> boxes;
    bool dialogSeen = false;
    QTimer timer;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget *modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        boxes.push_back({box->windowTitle(), shownText(*box), box->icon(), {}, 0});
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->done(0);
        return;
      }
      if (!dialogSeen) {
        dialogSeen = true;
        fill(modal);
      } else if (clock.elapsed() > 20000) {
        ADD_FAILURE() << "a dialog stayed open";
        if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->done(0);
      }
    });
    timer.start(5);
    button->click();
    timer.stop();
    EXPECT_TRUE(dialogSeen) << "the open dialog did not open";
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "a dialog was left open";
      dialog->done(0);
    }
    return boxes;
  }

  QTemporaryDir dir_;
  std::unique_ptr<TForm1> window_;
};

}  // namespace e2e
