// Where the tool's own files lie.
#pragma once

#include <string>

namespace rfid {

// The directory of the running executable, without a trailing slash.
std::string executableDirectory();

// The file name of a loadable library of ours: name plus the platform's suffix, no prefix.
std::string libraryFileName(const std::string &name);

}  // namespace rfid
