// Whole-file reads and writes for the window's commands, with the errors the operator sees.
#pragma once
#include <QByteArray>
#include <QString>
namespace rfid {
// Reads the whole of a regular file. Throws std::runtime_error naming the file and the system's
// reason when it cannot be opened or read, or is not a regular file.
QByteArray readWholeFile(const QString &path);
// Creates or replaces the file with the bytes: only a regular file or a new name; the old file
// is replaced only once everything was written. Throws std::runtime_error naming the file and
// the system's reason, leaving any old file as it was.
void writeWholeFile(const QString &path, const QByteArray &bytes);
}  // namespace rfid
