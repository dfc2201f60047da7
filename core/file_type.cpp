/*
 * Gives the sentence the tool shows when a stat mode is not a regular file, or nothing when it is.
 */
#include "core/file_type.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace rfid {

std::optional<std::string> notRegularFileReason(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return std::string(std::strerror(EISDIR));
  if (S_ISFIFO(mode)) return std::string("Is a named pipe (FIFO), not a regular file");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return std::string("Is a device, not a regular file");
  if (S_ISSOCK(mode)) return std::string("Is a socket, not a regular file");
  // Any other type, such as a symbolic link's own mode, gets the general sentence.
  return std::string("Not a regular file");
}

}  // namespace rfid
