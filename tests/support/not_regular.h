// What can stand at a path in place of a regular file, for the tests of what refuses it: a
// named pipe, a directory and a device (a link to /dev/null), with the words of the refusal.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace nonregular {

enum class NotRegularKind { Fifo, Directory, Device };

struct NotRegular {
  const char *name;
  NotRegularKind kind;
  const char *reason;  // part of the refusal's words
};

inline constexpr NotRegular kNotRegular[] = {
    {"FIFO", NotRegularKind::Fifo, "Is a named pipe (FIFO), not a regular file"},
    {"directory", NotRegularKind::Directory, "Is a directory"},
    {"device", NotRegularKind::Device, "Is a device, not a regular file"},
};

// Makes the thing at path; false when it cannot.
inline bool placeNotRegular(NotRegularKind kind, const std::string &path) {
  switch (kind) {
    case NotRegularKind::Fifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case NotRegularKind::Directory:
      return ::mkdir(path.c_str(), 0700) == 0;
    case NotRegularKind::Device:
      return ::symlink("/dev/null", path.c_str()) == 0;
  }
  return false;
}

// While it lives, lets through anyone who opens the named pipe at path (if a pipe is there)
// for reading: it opens the pipe for writing and closes it at once, so a reader that is
// waiting for a writer sees an empty file, and notes that it did. A test of code that must not
// open the pipe then fails instead of hanging.
class PipeReleaser {
 public:
  explicit PipeReleaser(std::string path)
      : path_(std::move(path)), thread_([this] {
          struct stat info {};
          if (::stat(path_.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) return;
          while (!stop_) {
            // Without a reader waiting, this fails (ENXIO) and is tried again.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
              ::close(fd);
              opened_ = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~PipeReleaser() {
    stop_ = true;
    thread_.join();
  }
  PipeReleaser(const PipeReleaser &) = delete;
  PipeReleaser &operator=(const PipeReleaser &) = delete;

  // Someone opened the pipe for reading (and was let through).
  bool opened() const { return opened_; }

 private:
  std::string path_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> opened_{false};
  std::thread thread_;
};

}  // namespace nonregular
