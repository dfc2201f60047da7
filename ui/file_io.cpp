#include "ui/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/file_type.h"

namespace rfid {
namespace {

[[noreturn]] void throwFileError(const char *what, const QString &path, const QString &reason) {
  throw std::runtime_error(QStringLiteral("%1 \"%2\". %3")
                               .arg(QLatin1String(what), QDir::toNativeSeparators(path), reason)
                               .toStdString());
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why a file of this type is not one the commands read or write; none for a regular file.
std::optional<QString> notRegularReason(mode_t mode) {
  const std::optional<std::string> reason = notRegularFileReason(mode);
  if (!reason) return std::nullopt;
  return QString::fromLocal8Bit(*reason);
}

// A reason Qt gives for a failed file operation, or the system's where Qt has none of its own.
QString qtReason(const QFileDevice &file, int error) {
  const QString reason = file.errorString();
  if (!reason.isEmpty() && reason != QLatin1String("Unknown error")) return reason;
  return systemReason(error != 0 ? error : EIO);
}

}  // namespace

QByteArray readWholeFile(const QString &path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0)
    throwFileError("Cannot open file", path, systemReason(errno));
  if (const auto reason = notRegularReason(info.st_mode))
    throwFileError("Cannot open file", path, *reason);
  // Non-blocking, so that a pipe put in the file's place since the check does not hold the
  // window; what was opened is checked again.
  int fd;
  do {
    fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throwFileError("Cannot open file", path, systemReason(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &info) != 0) throwFileError("Cannot open file", path, systemReason(errno));
  if (const auto reason = notRegularReason(info.st_mode))
    throwFileError("Cannot open file", path, *reason);

  QByteArray bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throwFileError("Cannot read file", path, systemReason(errno));
    if (got == 0) return bytes;
    bytes.append(chunk, static_cast<qsizetype>(got));
  }
}

void writeWholeFile(const QString &path, const QByteArray &bytes) {
  // Only a regular file or a new name. The target itself is never opened: the bytes go to a
  // new file beside it, which then takes its name, so a pipe or device put in its place since
  // the check is replaced, not written to.
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
    if (const auto reason = notRegularReason(info.st_mode))
      throwFileError("Cannot create file", path, *reason);
  } else if (errno != ENOENT) {
    throwFileError("Cannot create file", path, systemReason(errno));
  }
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly))
    throwFileError("Cannot create file", path, qtReason(file, errno));
  errno = 0;
  if (file.write(bytes) != bytes.size()) {
    const QString reason = qtReason(file, errno);
    file.cancelWriting();
    throwFileError("Cannot write file", path, reason);
  }
  errno = 0;
  if (!file.commit()) throwFileError("Cannot write file", path, qtReason(file, errno));
}

}  // namespace rfid
