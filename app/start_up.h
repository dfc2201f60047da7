// Start-up of the tool: the application's title and icon, the single-instance guard, the
// device library, the two windows and the message loop.
#pragma once

#include <string>

class QApplication;

namespace rfid {

// The name of the single-instance guard.
inline constexpr char kInstanceName[] = "Project1";

// What a second instance shows before it ends.
inline constexpr char kAlreadyRunningText[] =
    "The program is already opened , please donot open again.. ";

// The file the guard locks: <name>.lock in $XDG_RUNTIME_DIR, or /tmp/<name>-<uid>.lock where
// that is unset or not an absolute path.
std::string instanceLockPath(const std::string &name);

// An exclusive lock on the guard's file, held while the object lives (the system drops it when
// the process ends, however it ends). The file is opened without following a symbolic link,
// created readable and writable by its owner only, and refused when another user owns it.
class InstanceGuard {
 public:
  explicit InstanceGuard(const std::string &path);
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard &) = delete;
  InstanceGuard &operator=(const InstanceGuard &) = delete;

  // Another process (or another guard of this one) holds the lock. Any other failure to take
  // it counts as a first instance, and start-up goes on unguarded.
  bool alreadyRunning() const { return alreadyRunning_; }
  bool held() const { return fd_ >= 0 && !alreadyRunning_; }

 private:
  int fd_ = -1;
  bool alreadyRunning_ = false;
};

// The box of a second instance: the text above, captioned with the application's title, no
// icon, one OK button, centred on the screen. Returns when the operator closes it.
void showAlreadyRunning();

// The start-up step that loads the reader's device library beside the executable, after the
// guard and before any window exists. Without the library the card commands cannot run, so
// this step is where start-up ends after saying which file or procedure is missing. Returns
// whether start-up may go on.
bool loadDeviceLibraryOrExplain();

// Sets the application's name (its title) and icon.
void setUpApplication();

// Everything after the application object exists: the file-size signal ignored (a write past
// the limit fails as on a full disk), title, guard, device library, the main window (whose
// creation runs FormCreate), the hidden about box, the main window shown, the message loop.
// Returns the program's exit code; a second instance returns 0 once its box is closed, without
// creating a window.
int runApplication(QApplication &app);

}  // namespace rfid
