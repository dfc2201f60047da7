// The window's file dialogs: none is built with the window; each is built once, on first use,
// and then kept, so it opens in the folder it was last used in (the titles and the filter they
// keep: the send box tests); while closed it watches no folder (checked in the kernel's own list
// of this process's inotify watches), and opened again it lists its folder afresh.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <set>
#include <string>

#include "support/modal_driver.h"
#include "ui/upgrade_window.h"

namespace {

using namespace e2e;

// The inodes this process watches through inotify, from /proc/self/fdinfo.
std::set<unsigned long> watchedInodes() {
  std::set<unsigned long> inodes;
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
    char target[64] = {};
    const std::string link = "/proc/self/fd/" + fd.toStdString();
    if (readlink(link.c_str(), target, sizeof target - 1) < 0 ||
        std::string(target) != "anon_inode:inotify") {
      continue;
    }
    std::ifstream info("/proc/self/fdinfo/" + fd.toStdString());
    // One line a watch: "inotify wd:1 ino:1a2b sdev:... mask:...".
    for (std::string line; std::getline(info, line);) {
      const auto at = line.find(" ino:");
      if (line.rfind("inotify ", 0) == 0 && at != std::string::npos) {
        inodes.insert(std::stoul(line.substr(at + 5), nullptr, 16));
      }
    }
  }
  return inodes;
}

bool watched(const QString &folder) {
  struct stat st {};
  if (stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
  return watchedInodes().count(st.st_ino) != 0;
}

// The rows the dialog's file list shows.
int listedRows(QFileDialog &dialog) {
  auto *view = dialog.findChild<QListView *>(QStringLiteral("listView"));
  return view == nullptr ? -1 : view->model()->rowCount(view->rootIndex());
}

using FileDialogs = UpgradeWindowTest;

TEST_F(FileDialogs, NoneIsBuiltWithTheWindowAndEachIsBuiltOnceOnFirstUse) {
  EXPECT_TRUE(window().findChildren<QFileDialog *>().isEmpty());
  EXPECT_FALSE(window().OpenDialog1.isBuilt());
  EXPECT_FALSE(window().SaveDialog1.isBuilt());

  QFileDialog *open = window().OpenDialog1.get();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->parent(), &window());
  EXPECT_EQ(&*window().OpenDialog1, open);
  EXPECT_EQ(window().OpenDialog1->objectName(), QStringLiteral("OpenDialog1"));
  EXPECT_FALSE(window().SaveDialog1.isBuilt());

  QFileDialog *shown = nullptr;
  inspectDialog([&] { window().btn1->click(); }, [&](QFileDialog &d) { shown = &d; });
  EXPECT_EQ(shown, open);
  inspectDialog([&] { window().Save1->trigger(); }, [&](QFileDialog &d) { shown = &d; });
  EXPECT_EQ(shown, window().SaveDialog1.get());
  EXPECT_EQ(window().findChildren<QFileDialog *>().size(), 2);
}

TEST_F(FileDialogs, EachOpensInTheFolderItWasLastUsedIn) {
  const QDir root(dir_.path());
  root.mkdir(QStringLiteral("programs"));
  root.mkdir(QStringLiteral("memos"));
  const QString programs = root.filePath(QStringLiteral("programs"));
  const QString memos = root.filePath(QStringLiteral("memos"));
  const QString program = writeFile(QStringLiteral("programs/p.bin"), pattern(64));
  const QString memo = QDir(memos).filePath(QStringLiteral("memo.txt"));
  // The operator goes to the folder and picks the file there.
  auto pickIn = [](const QString &folder, const QString &path) {
    return [folder, path](QWidget *modal) {
      if (auto *dialog = qobject_cast<QFileDialog *>(modal)) dialog->setDirectory(folder);
      acceptWithName(modal, path);
    };
  };
  runLoad(window().btn1, pickIn(programs, program));
  ASSERT_EQ(window().edt1->text(), program);
  window().GroupBox15->setEnabled(true);
  window().Button13->setEnabled(true);
  runLoad(window().Button13, pickIn(memos, memo));
  ASSERT_TRUE(QFile::exists(memo));

  QString folder;
  auto folderOf = [&](QFileDialog &d) { folder = d.directory().absolutePath(); };
  inspectDialog([&] { window().btn1->click(); }, folderOf);
  EXPECT_EQ(folder, programs);
  inspectDialog([&] { window().Save1->trigger(); }, folderOf);
  EXPECT_EQ(folder, memos);
  inspectDialog([&] { window().btn1->click(); }, folderOf);
  EXPECT_EQ(folder, programs);
}

TEST_F(FileDialogs, WatchTheirFolderOnlyWhileOpenAndListItAfreshOnOpening) {
  const QString program = writeFile(QStringLiteral("program.bin"), pattern(64));
  QString before;
  runLoad(window().btn1, [&](QWidget *modal) {
    if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
      before = dialog->directory().path();
      dialog->setDirectory(dir_.path());
    }
    acceptWithName(modal, program);
  });
  ASSERT_EQ(window().edt1->text(), program);
  EXPECT_FALSE(watched(dir_.path()));

  // A file another program writes while the dialog is closed shows when it opens again, and
  // "Back" goes where the operator was before.
  writeFile(QStringLiteral("later.bin"), pattern(16));
  bool watchedWhileOpen = false;
  int rows = 0;
  QString folder;
  QString back;
  inspectDialog([&] { window().btn1->click(); },
                [&](QFileDialog &d) {
                  (void)QTest::qWaitFor([&] { return listedRows(d) == 2; });
                  rows = listedRows(d);
                  watchedWhileOpen = watched(dir_.path());
                  folder = d.directory().absolutePath();
                  if (auto *button = d.findChild<QToolButton *>(QStringLiteral("backButton"))) {
                    button->click();
                    back = d.directory().path();
                  }
                });
  EXPECT_EQ(rows, 2);
  EXPECT_TRUE(watchedWhileOpen);
  EXPECT_EQ(folder, QDir(dir_.path()).absolutePath());
  EXPECT_FALSE(watched(dir_.path()));
  EXPECT_EQ(back, before);
}

// Counts the timer events that reach the line edits' text controls inside a widget: a caret
// blinks by them.
class TimerCounter : public QObject {
 public:
  explicit TimerCounter(QWidget &inside) : inside_(inside) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    if (event->type() == QEvent::Timer && qobject_cast<QLineEdit *>(receiver->parent())) {
      for (QObject *o = receiver; o != nullptr; o = o->parent()) {
        if (o == &inside_) {
          ++count;
          break;
        }
      }
    }
    return false;
  }

 private:
  QWidget &inside_;
};

TEST_F(FileDialogs, AClosedDialogBlinksNoCaret) {
  const QString program = writeFile(QStringLiteral("program.bin"), pattern(64));
  // The operator types the name into the dialog's name field and presses Open.
  {
    ModalDriver driver([&](QWidget *modal) {
      auto *dialog = qobject_cast<QFileDialog *>(modal);
      if (dialog == nullptr) return;
      dialog->setDirectory(dir_.path());
      auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
      if (edit == nullptr || buttons == nullptr) return;
      edit->setText(QStringLiteral("program.bin"));
      buttons->button(QDialogButtonBox::Open)->click();
    });
    window().btn1Click();
  }
  ASSERT_EQ(window().edt1->text(), program);
  // A caret blinks twice a second: over 1.5 s a closed dialog's name field blinks none.
  TimerCounter timers(*window().OpenDialog1);
  QTest::qWait(1500);
  EXPECT_EQ(timers.count, 0);
}

}  // namespace
