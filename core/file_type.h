// The kind of file at a path, in the words the tool shows when it wants a regular file.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace rfid {

// Why a file of this type (the st_mode of stat) is not a regular file: the system's words for
// a directory, and a plain sentence for a named pipe, a device or a socket. None for a regular
// file.
std::optional<std::string> notRegularFileReason(mode_t mode);

}  // namespace rfid
