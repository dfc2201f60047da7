// Loading one of the reader's libraries beside the executable: the one place that knows how a
// library is found, opened and searched. A Windows build changes this (LoadLibrary and
// GetProcAddress in its .cpp) and core/paths.cpp (the executable's directory), nothing else.
#pragma once

#include <string>

namespace rfid {

// The absolute path of our loadable library name (its platform file name) in directory; an
// empty directory is the directory of the running executable. Empty, so that nothing is
// loaded, when that directory is not absolute or unknown: a library is never looked for in the
// current directory or on a search path.
std::string libraryPath(const std::string &directory, const std::string &name);

// An opened library. Going out of scope does not close it: procedures taken from it are called
// for the rest of the run.
class SharedLibrary {
 public:
  enum class Outcome {
    Opened,
    // Nothing at the path, or nothing that can be loaded: a directory, a named pipe, a device.
    // Only a regular file (or a link to one) is handed to the system's loader: on a pipe it
    // would wait for a writer, and a device is no library.
    NotFound,
    // A regular file that the system's loader refused.
    NotLoaded,
  };
  // Opens the library at the absolute path, by that path alone. On failure, the system's
  // reason is in reason (without the path in front of it).
  Outcome open(const std::string &path, std::string &reason);
  bool isOpen() const { return handle_ != nullptr; }

  // The procedure of that name, of the type the library's contract header gives it; null when
  // the library has none.
  template <typename Procedure>
  Procedure find(const char *name) const {
    return reinterpret_cast<Procedure>(address(name));
  }

  // Closes a library whose procedures were not taken.
  void close();

 private:
  void *address(const char *name) const;
  void *handle_ = nullptr;
};

}  // namespace rfid
