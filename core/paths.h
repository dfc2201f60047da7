// Where the tool's own files lie.
#pragma once

#include <string>

namespace rfid {

// The directory of the running executable, absolute and without a trailing slash; empty when
// it cannot be found.
std::string executableDirectory();

// Where executableDirectory() reads the executable's path from: "/proc/self/exe" unless set.
// Tests point it at a link that cannot be read, to run the tool's loaders without a directory.
void setExecutableLink(std::string link);

// The file name of a loadable library of ours: name plus the platform's suffix, no prefix.
std::string libraryFileName(const std::string &name);

}  // namespace rfid
