#include "ui/file_dialog.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QFocusEvent>
#include <QLineEdit>

namespace rfid {

FileDialog::FileDialog(QWidget *parent) : QFileDialog(parent) {
  // Our dialogs are drawn by Qt itself, so the folder is listed by the dialog's own model.
  setOption(QFileDialog::DontUseNativeDialog);
  model_ = findChild<QFileSystemModel *>();
}

void FileDialog::setVisible(bool visible) {
  if (model_ != nullptr && visible && !isVisible() &&
      model_->testOption(QFileSystemModel::DontWatchForChanges)) {
    model_->setOption(QFileSystemModel::DontWatchForChanges, false);
    // The model lists a folder again, and watches it again, only once its root has moved away:
    // the folder may have changed while nobody watched it. The dialog takes no note of the
    // round trip (its "Back" list would gain two stops).
    const bool followed = QObject::disconnect(model_, SIGNAL(rootPathChanged(QString)), this,
                                              SLOT(_q_pathChanged(QString)));
    const QString folder = model_->rootPath();
    model_->setRootPath(QString());
    model_->setRootPath(folder);
    if (followed) {
      QObject::connect(model_, SIGNAL(rootPathChanged(QString)), this,
                       SLOT(_q_pathChanged(QString)));
    }
  }
  QFileDialog::setVisible(visible);
  if (visible) return;
  if (model_ != nullptr) model_->setOption(QFileSystemModel::DontWatchForChanges, true);
  // A closed dialog can keep a line edit that had the focus blinking its caret, twice a second
  // for the rest of the run, when no focus-out reached it (no window manager took the focus
  // away): its editing ends with the dialog.
  for (QLineEdit *edit : findChildren<QLineEdit *>()) {
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(edit, &out);
  }
}

QFileDialog *LazyFileDialog::get() {
  if (dialog_ == nullptr) {
    dialog_ = new FileDialog(parent_);
    dialog_->setObjectName(QString::fromLatin1(name_));
    setup_(*dialog_);
  }
  return dialog_;
}

}  // namespace rfid
