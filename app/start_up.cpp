#include "app/start_up.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLoggingCategory>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "cards/device_library.h"
#include "core/paths.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"
#include "ui/window_font.h"

// Start-up steps, for diagnosis: silent unless enabled with the logging rule
// "rfid.startup.info=true".
Q_LOGGING_CATEGORY(startUpLog, "rfid.startup", QtWarningMsg)

namespace rfid {

std::string instanceLockPath(const std::string &name) {
  const char *runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/" + name + ".lock";
  return "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock";
}

InstanceGuard::InstanceGuard(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
    ::close(fd);
    return;
  }
  int result;
  do {
    result = flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    alreadyRunning_ = errno == EWOULDBLOCK;
    ::close(fd);
    return;
  }
  fd_ = fd;
}

InstanceGuard::~InstanceGuard() {
  if (fd_ >= 0) ::close(fd_);
}

void showAlreadyRunning() {
  showBox(QMessageBox::NoIcon, QString::fromLatin1(kAlreadyRunningText), nullptr);
}

bool loadDeviceLibraryOrExplain() {
  std::string error;
  const std::optional<DeviceLibrary> library = loadDeviceLibrary(executableDirectory(), error);
  if (!library) {
    qCInfo(startUpLog, "device library not bound: %s", error.c_str());
    showBox(QMessageBox::Critical, QString::fromStdString(error), nullptr);
    return false;
  }
  boundDeviceLibrary() = *library;
  return true;
}

void setUpApplication() {
  // The name only: a display name would be appended to every window caption.
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  QApplication::setWindowIcon(applicationIcon());
}

int runApplication(QApplication &app) {
  // A write past a file-size limit (ulimit -f) then fails with EFBIG, which the file commands
  // show in their error box, instead of ending the tool with its window and unsaved text.
  std::signal(SIGXFSZ, SIG_IGN);
  setUpApplication();
  const InstanceGuard guard(instanceLockPath(kInstanceName));
  if (guard.alreadyRunning()) {
    qCInfo(startUpLog, "another instance is running: showing the message");
    showAlreadyRunning();
    qCInfo(startUpLog, "message closed: ending");
    return 0;
  }
  if (!loadDeviceLibraryOrExplain()) return 1;

  auto mainWindow = std::make_unique<TForm1>();
  Form1 = mainWindow.get();
  Form2 = new TForm2;
  Form1->show();
  qCInfo(startUpLog, "main window shown");
  const int code = app.exec();
  delete Form2;
  Form2 = nullptr;
  mainWindow.reset();
  Form1 = nullptr;
  return code;
}

}  // namespace rfid
