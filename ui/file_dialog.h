// The window's file dialogs: each is built the first time it is asked for and then kept, so
// what one command sets on it (its folder, title, filter) stays for the next, and starting the
// tool builds none of them.
#pragma once

#include <QFileDialog>

class QFileSystemModel;

namespace rfid {

// A file dialog that watches its folder for changes only while it is open: on closing it stops
// watching, and on opening again it reads its folder afresh and watches it again, so other
// programs writing there do not wake the tool while the dialog is closed.
class FileDialog : public QFileDialog {
 public:
  explicit FileDialog(QWidget *parent);
  void setVisible(bool visible) override;

 private:
  QFileSystemModel *model_;
};

// A file dialog built on first use. Reads like the dialog's pointer: holder->exec().
class LazyFileDialog {
 public:
  using Setup = void (*)(QFileDialog &);
  // The dialog, once built, is a child of parent named name, set up by setup.
  LazyFileDialog(QWidget *parent, const char *name, Setup setup)
      : parent_(parent), name_(name), setup_(setup) {}
  LazyFileDialog(const LazyFileDialog &) = delete;
  LazyFileDialog &operator=(const LazyFileDialog &) = delete;

  QFileDialog *get();
  QFileDialog *operator->() { return get(); }
  QFileDialog &operator*() { return *get(); }
  bool isBuilt() const { return dialog_ != nullptr; }

 private:
  QWidget *parent_;
  const char *name_;
  Setup setup_;
  QFileDialog *dialog_ = nullptr;  // owned by parent_
};

}  // namespace rfid
