// Whole-file reads and writes: only regular files are read; a write makes a new file or
// replaces a regular one whole; the errors name the file and the system's reason.
#include "ui/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// Fixture that gives each test a fresh temporary directory; put and contentOf go straight through
// QFile, so the functions under test are checked against a separate reader and writer.
class FileIo : public testing::Test {
 protected:
  // ASSERT in SetUp ends the test when no temporary directory could be made.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
  void put(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    // WriteOnly truncates an existing file, so put can also give a file known old content.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray contentOf(const QString &file) {
    QFile f(file);
    // EXPECT rather than ASSERT because the helper returns a value; a failed open records the
    // failure and yields empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  QTemporaryDir dir;
};

// The message of the error that the call throws; empty when it throws none.
std::string errorOf(const std::function<void()> &call) {
  // Only std::runtime_error is caught; any other exception leaves errorOf and fails the test.
  try {
    call();
  } catch (const std::runtime_error &error) {
    return error.what();
  }
  return {};
}

// Builds the exact message: for example, expected("Cannot open file", "/d/folder", "Is a
// directory") gives: Cannot open file "/d/folder". Is a directory
std::string expected(const char *what, const QString &file, const char *reason) {
  return std::string(what) + " \"" + file.toStdString() + "\". " + reason;
}

TEST_F(FileIo, ReadsTheWholeOfARegularFile) {
  // The length 8 is given so that the leading NUL byte is kept; the CR LF in it shows that the
  // read returns the bytes unchanged.
  const QByteArray bytes("\x00\xD6\xD0\r\nend", 8);
  put(path("a.txt"), bytes);
  EXPECT_EQ(rfid::readWholeFile(path("a.txt")), bytes);
  put(path("empty"), {});
  EXPECT_TRUE(rfid::readWholeFile(path("empty")).isEmpty());
}

TEST_F(FileIo, ReadingWhatIsNoRegularFileFailsWithTheReason) {
  // A FIFO with mode 0600 is the case that exists but is neither a regular file nor a directory.
  ASSERT_EQ(::mkfifo(path("pipe").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  struct Case {
    const char *name;
    const char *reason;
  } cases[] = {
      {"missing", "No such file or directory"},
      {"folder", "Is a directory"},
      {"pipe", "Not a regular file"},  // opening it would wait for a writer
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The whole message must match, so both the quoted path and the reason are checked.
    EXPECT_EQ(errorOf([&] { rfid::readWholeFile(path(c.name)); }),
              expected("Cannot open file", path(c.name), c.reason));
  }
}

TEST_F(FileIo, WritingMakesANewFileOrReplacesARegularOneWhole) {
  rfid::writeWholeFile(path("new.txt"), "abc");
  EXPECT_EQ(contentOf(path("new.txt")), "abc");
  // The old file holds 100 bytes and the new content 5, so the check below shows that no tail of
  // the old content survives.
  put(path("old.txt"), QByteArray(100, 'x'));
  rfid::writeWholeFile(path("old.txt"), "short");
  EXPECT_EQ(contentOf(path("old.txt")), "short");
  // Zero bytes must leave an existing file empty, not untouched.
  rfid::writeWholeFile(path("old.txt"), {});
  EXPECT_TRUE(contentOf(path("old.txt")).isEmpty());
  // Only the file was written: no temporary file is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"new.txt", "old.txt"}));
}

TEST_F(FileIo, WritingOverWhatIsNoRegularFileFailsAndLeavesIt) {
  ASSERT_EQ(::mkfifo(path("pipe").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  // The file inside the folder is checked at the end, to show that the failed write left the
  // directory and its contents alone.
  put(path("folder/inside"), "kept");
  struct Case {
    QString file;
    const char *reason;
  } cases[] = {
      {path("folder"), "Is a directory"},
      {path("pipe"), "Not a regular file"},
      {path("no/such/file"), "No such file or directory"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    EXPECT_EQ(errorOf([&] { rfid::writeWholeFile(c.file, "data"); }),
              expected("Cannot create file", c.file, c.reason));
  }
  EXPECT_EQ(contentOf(path("folder/inside")), "kept");
  // The pipe is still a FIFO after the failed write, not replaced by a regular file.
  struct stat status {};
  ASSERT_EQ(::stat(path("pipe").toLocal8Bit().constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

}  // namespace
