// Whole-file reads and writes: only regular files, never a pipe or device opened, the system's
// reason in the error, and a failed write leaving the old file as it was.
#include "ui/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

#include "support/qt_print.h"

namespace {

// What the operation threw; empty when it threw nothing.
std::string errorOf(const std::function<void()> &operation) {
  try {
    operation();
  } catch (const std::runtime_error &error) {
    return error.what();
  }
  return {};
}

class FileIoTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString path(const QString &name) const { return dir_.filePath(name); }
  QString makeFile(const QString &name, const QByteArray &bytes) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  QString makeFifo(const QString &name) const {
    EXPECT_EQ(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
    return path(name);
  }
  static QByteArray contents(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QStringList entries() const {
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir_;
};

TEST_F(FileIoTest, WritesANewFileAndReplacesAnOldOne) {
  const QString file = path("log.txt");
  rfid::writeWholeFile(file, "first");
  EXPECT_EQ(contents(file), "first");
  rfid::writeWholeFile(file, "second, longer");
  EXPECT_EQ(contents(file), "second, longer");
  rfid::writeWholeFile(file, QByteArray());
  EXPECT_EQ(contents(file), "");
  EXPECT_EQ(entries(), QStringList{"log.txt"});
  EXPECT_EQ(rfid::readWholeFile(file), "");
  rfid::writeWholeFile(file, QByteArray("\0\xff", 2));
  EXPECT_EQ(rfid::readWholeFile(file), QByteArray("\0\xff", 2));
}

TEST_F(FileIoTest, RefusesWhatIsNotARegularFileWithoutOpeningIt) {
  const QString folder = path("folder");
  ASSERT_TRUE(QDir().mkdir(folder));
  const struct {
    const char *name;
    QString target;
    const char *reason;
  } cases[] = {
      {"FIFO", makeFifo("pipe"), "named pipe (FIFO)"},
      {"directory", folder, "Is a directory"},
      {"device", QStringLiteral("/dev/null"), "device"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString &target = c.target;
    const std::string written = errorOf([&] { rfid::writeWholeFile(target, "log"); });
    EXPECT_EQ(written.rfind("Cannot create file \"" + target.toStdString() + "\". ", 0), 0u)
        << written;
    EXPECT_NE(written.find(c.reason), std::string::npos) << written;
    const std::string read = errorOf([&] { rfid::readWholeFile(target); });
    EXPECT_EQ(read.rfind("Cannot open file \"" + target.toStdString() + "\". ", 0), 0u) << read;
    EXPECT_NE(read.find(c.reason), std::string::npos) << read;
    const QFileInfo info(target);
    EXPECT_FALSE(info.isFile()) << "replaced by a regular file";
  }
  // Nothing left beside them.
  EXPECT_EQ(entries(), (QStringList{"folder", "pipe"}));
}

TEST_F(FileIoTest, GivesTheSystemsReason) {
  makeFile("plain", "x");
  const struct {
    const char *name;
    std::function<void()> operation;
    std::string message;
  } cases[] = {
      {"write into a missing folder", [&] { rfid::writeWholeFile(path("missing/log.txt"), "x"); },
       "Cannot create file \"" + path("missing/log.txt").toStdString() +
           "\". No such file or directory"},
      {"write below a plain file", [&] { rfid::writeWholeFile(path("plain/log.txt"), "x"); },
       "Cannot create file \"" + path("plain/log.txt").toStdString() + "\". Not a directory"},
      {"read a missing file", [&] { rfid::readWholeFile(path("absent")); },
       "Cannot open file \"" + path("absent").toStdString() + "\". No such file or directory"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(errorOf(c.operation), c.message);
  }
}

TEST_F(FileIoTest, ReadsAndWritesThroughALinkToARegularFile) {
  const QString target = makeFile("target", "old");
  ASSERT_TRUE(QFile::link(target, path("link")));
  EXPECT_EQ(rfid::readWholeFile(path("link")), "old");
  rfid::writeWholeFile(path("link"), "new");
  EXPECT_EQ(contents(target), "new");
}

// Writes onto a file system that runs out of room: the write fails with the system's reason and
// the old file keeps its bytes, with no temporary file left.
void expectFailedWriteKeepsOldFile(const QString &folder, const char *reason) {
  const QString file = folder + "/log.txt";
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old log");
  }
  const std::string message =
      errorOf([&] { rfid::writeWholeFile(file, QByteArray(256 * 1024, 'x')); });
  EXPECT_EQ(message, "Cannot write file \"" + file.toStdString() + "\". " + reason);
  QFile old(file);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the old log");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});
}

TEST_F(FileIoTest, AFullFileSystemLeavesTheOldFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes root";
  const QString mountPoint = path("small");
  ASSERT_TRUE(QDir().mkdir(mountPoint));
  const QByteArray point = QFile::encodeName(mountPoint);
  if (::mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  expectFailedWriteKeepsOldFile(mountPoint, "No space left on device");
  EXPECT_EQ(::umount2(point.constData(), MNT_DETACH), 0);
}

TEST_F(FileIoTest, AFileSizeLimitLeavesTheOldFile) {
  // The limit makes the write fail as a full disk would, on any file system.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  expectFailedWriteKeepsOldFile(dir_.path(), "File too large");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previousHandler);
}

}  // namespace
