// Start-up: the single-instance guard, the second instance's message, the windows a first
// instance makes, and real starts of the tool one after another.
#include "app/start_up.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/box_text.h"
#include "support/modal_driver.h"
#include "support/not_regular.h"
#include "support/qt_print.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/upgrade_window.h"

using rfid::Form1;
using rfid::Form2;
using rfid::TForm1;

namespace rfid {
namespace {

// Points XDG_RUNTIME_DIR at a private folder for the test's life.
class PrivateRuntimeDir {
 public:
  PrivateRuntimeDir() {
    if (const char *old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    setenv("XDG_RUNTIME_DIR", path().c_str(), 1);
  }
  ~PrivateRuntimeDir() {
    if (old_) {
      setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  std::string path() const { return dir_.path().toStdString(); }
  std::string lockPath() const { return path() + "/Project1.lock"; }

 private:
  QTemporaryDir dir_;
  std::optional<std::string> old_;
};

TEST(InstanceLockPath, RuntimeFolderOrPrivateFileInTmp) {
  PrivateRuntimeDir runtime;
  EXPECT_EQ(instanceLockPath("Project1"), runtime.lockPath());
  const std::string fallback = "/tmp/Project1-" + std::to_string(getuid()) + ".lock";
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  EXPECT_EQ(instanceLockPath("Project1"), fallback);
  setenv("XDG_RUNTIME_DIR", "", 1);
  EXPECT_EQ(instanceLockPath("Project1"), fallback);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(instanceLockPath("Project1"), fallback);
}

TEST(InstanceGuard, OneHolderAtATimeUntilItEnds) {
  PrivateRuntimeDir runtime;
  {
    InstanceGuard first(runtime.lockPath());
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(first.alreadyRunning());
    struct stat info {};
    ASSERT_EQ(stat(runtime.lockPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    InstanceGuard second(runtime.lockPath());
    EXPECT_TRUE(second.alreadyRunning());
    EXPECT_FALSE(second.held());
  }
  InstanceGuard after(runtime.lockPath());
  EXPECT_TRUE(after.held());
}

// A lock file that is a symbolic link, or owned by another user, is not used: start-up goes on
// as a first instance, unguarded, and a guard elsewhere does not make it a second instance.
TEST(InstanceGuard, RefusesALinkOrAnotherUsersFile) {
  PrivateRuntimeDir runtime;
  const std::string target = runtime.path() + "/elsewhere";
  InstanceGuard holder(target);
  ASSERT_TRUE(holder.held());
  ASSERT_EQ(symlink(target.c_str(), runtime.lockPath().c_str()), 0);
  {
    InstanceGuard linked(runtime.lockPath());
    EXPECT_FALSE(linked.held());
    EXPECT_FALSE(linked.alreadyRunning());
  }
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const std::string foreign = runtime.path() + "/foreign.lock";
  QFile(QString::fromStdString(foreign)).open(QIODevice::WriteOnly);
  ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
  InstanceGuard other(foreign);
  EXPECT_FALSE(other.held());
  EXPECT_FALSE(other.alreadyRunning());
}

QApplication &application() { return *static_cast<QApplication *>(QCoreApplication::instance()); }

bool anyMainWindow() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (qobject_cast<TForm1 *>(w) != nullptr) return true;
  return false;
}

TEST(StartUp, SecondInstanceShowsOnlyTheMessageAndEnds) {
  PrivateRuntimeDir runtime;
  InstanceGuard running(runtime.lockPath());
  ASSERT_TRUE(running.held());

  bool windowWhileBoxShown = true;
  ModalDriver driver([&](QWidget *modal) {
    windowWhileBoxShown = anyMainWindow();
    auto *box = qobject_cast<QMessageBox *>(modal);
    ASSERT_NE(box, nullptr) << modal->metaObject()->className();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("RFID"));
    EXPECT_EQ(shownText(*box),
              QStringLiteral("The program is already opened , please donot open again.. "));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    ASSERT_EQ(box->buttons().size(), 1);
    const QRect screen = box->screen()->geometry();
    EXPECT_LE((box->frameGeometry().center() - screen.center()).manhattanLength(), 4);
    box->buttons().front()->click();
  });
  EXPECT_EQ(runApplication(application()), 0);
  EXPECT_TRUE(driver.acted());
  EXPECT_FALSE(windowWhileBoxShown);
  EXPECT_FALSE(anyMainWindow());
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(Form2, nullptr);
}

// Runs the tool's start-up in this process and, once the main window shows, whileShown, which
// ends the run (the menu's "Exit") when it is done. Returns the exit code (7 when the run has not
// ended within 20 s); shown tells whether whileShown ran.
int runWhileShown(const std::function<void()> &whileShown, bool &shown) {
  shown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Form1 == nullptr || !Form1->isVisible()) return;
    poll.stop();
    shown = true;
    whileShown();
  });
  poll.start(10);
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  safety.start(20000);
  return runApplication(application());
}

TEST(StartUp, FirstInstanceShowsTheMainWindowKeepsTheAboutBoxHiddenAndReleasesTheGuard) {
  PrivateRuntimeDir runtime;
  bool checked = false;
  const auto whileShown = [&] {
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("RFID"));
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("USB 升级程序 V1.5.2"));
    ASSERT_NE(Form2, nullptr);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form1->btn2->isEnabled());  // FormCreate has run
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
    EXPECT_FALSE(Form1->windowIcon().isNull());
    EXPECT_FALSE(Form2->windowIcon().isNull());
    InstanceGuard probe(runtime.lockPath());
    EXPECT_TRUE(probe.alreadyRunning());
    Form1->N4->trigger();
  };
  EXPECT_EQ(runWhileShown(whileShown, checked), 0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(Form2, nullptr);
  EXPECT_FALSE(anyMainWindow());
  InstanceGuard next(runtime.lockPath());
  EXPECT_TRUE(next.held()) << "the guard outlived the run";
}

// Under a file-size limit (ulimit -f), a save that would pass it fails as on a full disk: the
// error box names the reason, and the window stays with its text and the old file with its
// bytes. Left to the system, the limit's signal would end the tool there.
TEST(StartUp, ASavePastTheFileSizeLimitShowsTheErrorAndTheWindowStays) {
  PrivateRuntimeDir runtime;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("log.txt"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old log");
  }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);

  bool checked = false;
  const auto whileShown = [&] {
    for (int i = 0; i < 1000; ++i)
      Form1->showm->add("a line of the log to be saved " + std::to_string(i));
    const QStringList lines = Form1->showm->lines();

    e2e::BoxCloser closer(Form1->showm);
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
      if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
        dialogs.stop();
        e2e::UpgradeWindowTest::acceptWithName(dialog, file);
      }
    });
    dialogs.start(10);
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Form1->Save1->trigger();
    setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_EQ(closer.boxes().size(), 1u);
    EXPECT_EQ(closer.boxes()[0].title, QStringLiteral("RFID"));
    EXPECT_EQ(closer.boxes()[0].text,
              QStringLiteral("Cannot write file \"%1\". File too large").arg(file));
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_EQ(Form1->showm->lines(), lines);
    Form1->N4->trigger();
  };
  EXPECT_EQ(runWhileShown(whileShown, checked), 0);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_TRUE(checked);
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the old log");
}

// The tool run as its own process. Its start-up steps are written to its error output through
// the logging category that the environment turns on here; the tool writes nothing otherwise.
class Tool {
 public:
  explicit Tool(const std::string &runtimeDir,
                const QString &program = QStringLiteral(RFID_BIN_DIR "/rfid-tool")) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("RFID_USB", "sim");
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeDir));
    env.insert("QT_LOGGING_RULES", "rfid.startup.info=true");
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, {});
  }
  ~Tool() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  bool waitFor(const QString &text, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!output().contains(text)) {
      if (clock.elapsed() > ms || process_.state() == QProcess::NotRunning) return false;
      process_.waitForReadyRead(50);
    }
    return true;
  }
  QString output() {
    output_ += QString::fromLocal8Bit(process_.readAll());
    return output_;
  }
  bool running() const { return process_.state() == QProcess::Running; }
  QProcess &process() { return process_; }

 private:
  QProcess process_;
  QString output_;
};

const QString kShown = QStringLiteral("main window shown");
const QString kMessage = QStringLiteral("another instance is running: showing the message");

TEST(ToolProcess, SecondStartShowsOnlyTheMessageAndTheFirstGoesOn) {
  PrivateRuntimeDir runtime;
  Tool first(runtime.path());
  ASSERT_TRUE(first.waitFor(kShown)) << first.output().toStdString();
  EXPECT_TRUE(InstanceGuard(runtime.lockPath()).alreadyRunning());

  Tool second(runtime.path());
  ASSERT_TRUE(second.waitFor(kMessage)) << second.output().toStdString();
  // It waits on the box for the operator, and makes no window.
  QTest::qWait(500);
  EXPECT_TRUE(second.running());
  EXPECT_FALSE(second.output().contains(kShown));
  second.process().terminate();
  EXPECT_TRUE(second.process().waitForFinished(5000));

  EXPECT_TRUE(first.running());
  EXPECT_FALSE(first.output().contains(kMessage));
  EXPECT_TRUE(InstanceGuard(runtime.lockPath()).alreadyRunning());
}

TEST(ToolProcess, AStartAfterTheFirstHasEndedProceeds) {
  struct Ending {
    const char *name;
    void (QProcess::*end)();
  };
  for (const Ending &ending :
       {Ending{"terminated", &QProcess::terminate}, Ending{"killed", &QProcess::kill}}) {
    SCOPED_TRACE(ending.name);
    PrivateRuntimeDir runtime;
    {
      Tool first(runtime.path());
      ASSERT_TRUE(first.waitFor(kShown)) << first.output().toStdString();
      (first.process().*ending.end)();
      ASSERT_TRUE(first.process().waitForFinished(5000));
    }
    Tool next(runtime.path());
    EXPECT_TRUE(next.waitFor(kShown)) << next.output().toStdString();
    EXPECT_FALSE(next.output().contains(kMessage));
  }
}

// The tool copied into a folder of its own, with or without a device library beside it, or
// with a pipe, directory or device in the library's place (a pipe opened as the library would
// hold the tool before its message).
TEST(ToolProcess, WithoutItsDeviceLibraryItSaysWhatIsMissingAndMakesNoWindow) {
  struct Case {
    std::string name;
    std::function<bool(const QString &)> place;  // puts something at the library's path
    QStringList expected;                        // each in the message
  };
  const QString notFound = QStringLiteral("function.so was not found beside the program");
  std::vector<Case> cases = {
      {"no library", [](const QString &) { return true; }, {notFound}},
      {"a procedure missing",
       [](const QString &target) {
         return QFile::copy(QStringLiteral(RFID_INCOMPLETE_DIR "/function.so"), target);
       },
       {QStringLiteral("has no procedure UL_HLWrite")}},
  };
  for (const nonregular::NotRegular &kind : nonregular::kNotRegular) {
    cases.push_back(
        {kind.name,
         [&kind](const QString &target) {
           return nonregular::placeNotRegular(kind.kind, target.toStdString());
         },
         {notFound, QStringLiteral("function.so (%1)").arg(QLatin1String(kind.reason))}});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(QStringLiteral("rfid-tool"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RFID_BIN_DIR "/rfid-tool"), program));
    const QString library = folder.filePath(QStringLiteral("function.so"));
    ASSERT_TRUE(c.place(library));
    PrivateRuntimeDir runtime;
    Tool tool(runtime.path(), program);
    ASSERT_TRUE(tool.waitFor(QStringLiteral("device library not bound")))
        << tool.output().toStdString();
    for (const QString &text : c.expected)
      EXPECT_TRUE(tool.waitFor(text)) << tool.output().toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(tool.running()) << "the message waits for the operator";
    EXPECT_FALSE(tool.output().contains(kShown));
    tool.process().terminate();
    EXPECT_TRUE(tool.process().waitForFinished(5000));
  }
}

}  // namespace
}  // namespace rfid
