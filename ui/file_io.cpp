#include "ui/file_io.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace rfid {

namespace {

[[noreturn]] void fail(const char *what, const QString &path, const QString &reason) {
  throw std::runtime_error(QStringLiteral("%1 \"%2\". %3")
                               .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason)
                               .toStdString());
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What the name stands for now: 0 with its status, or the system's error number.
int statusOf(const QString &path, struct stat &status) {
  const QByteArray name = QFile::encodeName(path);
  return ::stat(name.constData(), &status) == 0 ? 0 : errno;
}

// Why a name that exists is not taken as a file: a folder, or something else (a device, a
// pipe), which opening could block on or harm.
QString notRegularReason(const struct stat &status) {
  return S_ISDIR(status.st_mode) ? systemReason(EISDIR) : QStringLiteral("Not a regular file");
}

}  // namespace

QByteArray readWholeFile(const QString &path) {
  constexpr const char *kOpen = "Cannot open file";
  struct stat status {};
  if (const int error = statusOf(path, status); error != 0) fail(kOpen, path, systemReason(error));
  if (!S_ISREG(status.st_mode)) fail(kOpen, path, notRegularReason(status));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fail(kOpen, path, file.errorString());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) fail("Cannot read file", path, file.errorString());
  return bytes;
}

void writeWholeFile(const QString &path, const QByteArray &bytes) {
  constexpr const char *kCreate = "Cannot create file";
  struct stat status {};
  if (const int error = statusOf(path, status); error == 0) {
    if (!S_ISREG(status.st_mode)) fail(kCreate, path, notRegularReason(status));
  } else if (error != ENOENT) {
    fail(kCreate, path, systemReason(error));
  }
  // The bytes go to a new file beside the old one, which replaces it only once all are written.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail(kCreate, path, file.errorString());
  if (file.write(bytes) != bytes.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    fail("Cannot write file", path, reason);
  }
  if (!file.commit()) fail("Cannot write file", path, file.errorString());
}

}  // namespace rfid
